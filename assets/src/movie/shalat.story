# The prayer: its movements in order, each named. The game leaves at frame 855 (12 fps, 71.2 s).
movie Animasi Shalat.webm
fps 12
frames 864
end 855
music shalat.score

scene card 6 bg=mosque figure=koko x=400
title 0.4 Gerakan Shalat
caption 1.2 Ayo belajar gerakan shalat bersama Pendaru!

scene pray 7 pose=takbir from=itidal step=1
title 0.2 Takbiratul Ihram
caption 0.6 Angkat kedua tangan sejajar telinga dan ucapkan “Allāhu akbar”.

scene pray 7 pose=berdiri from=takbir step=2 fade=0
title 0.2 Berdiri (Qiyam)
caption 0.6 Berdiri tegak, tangan bersedekap, lalu membaca surah Al-Fātiḥah.

scene pray 7 pose=rukuk from=berdiri step=3 fade=0
title 0.2 Rukuk
caption 0.6 Membungkuk, punggung lurus, kedua tangan memegang lutut.

scene pray 6.5 pose=itidal from=rukuk step=4 fade=0
title 0.2 Iktidal
caption 0.6 Bangun dari rukuk dan berdiri tegak kembali.

scene pray 7 pose=sujud from=itidal step=5 fade=0 blend=1.6
title 0.2 Sujud
caption 0.6 Dahi, hidung, kedua telapak tangan, lutut, dan ujung kaki menyentuh lantai.

scene pray 6.5 pose=duduk from=sujud step=6 fade=0
title 0.2 Duduk di Antara Dua Sujud
caption 0.6 Duduk dengan tenang sambil berdoa, lalu sujud lagi.

scene pray 6 pose=sujud from=duduk step=7 fade=0
title 0.2 Sujud Kedua
caption 0.6 Sujud sekali lagi dengan tenang.

scene pray 7 pose=tasyahud from=sujud step=8 fade=0
title 0.2 Tasyahud Akhir
caption 0.6 Duduk, jari telunjuk kanan menunjuk, lalu membaca tasyahud.

scene salam 7.5 step=9
title 0.2 Salam
caption 0.6 Menoleh ke kanan, lalu ke kiri: “Assalāmu ʿalaikum wa raḥmatullāh.”

scene card 5.5 bg=mosque figure=koko x=400 pose=pray
title 0.3 Alhamdulillah!
caption 0.6 Pendaru sudah shalat. Sekarang, ayo berdoa!
