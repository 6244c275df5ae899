# The introduction: Pendaru wakes up and his day of good deeds begins.
# The game leaves it at frame 2000 (24 fps), so everything is told by 83.3 s.
movie AnimasiIntro.webm
fps 24
frames 2016
end 2000
music intro.score
bitrate 420k

scene dawn 9
title 0.6 Hari Baik Pendaru
caption 3.5 Pagi hari di desa. Matahari mulai terbit.

scene sleep 10 window=dawn light=0.8 zoom=1.55 zoom_to=1.7 zx=300 zy=300
caption 0.4 Pendaru masih tidur nyenyak di kamarnya.
caption 5.2 Zzz... Mimpi indah, Pendaru!

scene alarm 8 window=dawn light=0.9 wake_at=3.6 zoom=1.45 zx=360 zy=290
caption 0.4 Kring! Kring! Jam weker berbunyi.
caption 3.8 Pendaru membuka matanya. Sudah pagi!

scene wake 9 window=dawn zoom=1.5 zx=320 zy=290
caption 0.4 Hoaam... Pendaru bangun dan meregangkan badan.
caption 5.2 Ia tersenyum. Hari yang baru sudah datang!

scene sit_pray 12 window=day zoom=1.45 zoom_to=1.55 zx=320 zy=280
caption 0.4 Pendaru berdoa bangun tidur: “Alḥamdulillāhil-ladhī aḥyānā baʿda mā amātanā wa ilaihin-nusyūr.”
caption 6.4 Artinya: “Segala puji bagi Allah yang membangunkan kami setelah tidur, dan kepada-Nya kami kembali.”

scene stand 9 window=day
caption 0.4 Hari ini Pendaru ingin melakukan banyak kebaikan.
caption 4.8 Apa saja, ya?

scene deeds 16 step=1.5 start=0.8
title 0.2 Kebaikan hari ini
caption 1.0 Merapikan kasur, berpakaian, berwudhu, shalat...
caption 7.0 ...memetik buah, membuang sampah, berhitung, dan membersihkan jalan!

scene wave 11 window=day x=470
title 0.4 Ayo, mulai!
caption 1.2 Bantu Pendaru memulai hari baiknya, ya!
