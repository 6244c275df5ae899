# The ending: Pendaru's day ends; thanks for playing. 12 fps; the game leaves at frame 935 (77.8 s).
movie Animasi Ending.webm
fps 12
frames 948
end 935
music ending.score

scene village 9 tod=sunset
caption 0.6 Hari sudah sore. Matahari mulai terbenam.

scene deeds 20 check=1 step=2.1 start=1.0
title 0.2 Kebaikan Pendaru hari ini
caption 1.2 Hari ini Pendaru sudah melakukan banyak kebaikan!
caption 12 Terima kasih sudah membantu Pendaru!

scene family 11 place=home window=sunset arrive=1
caption 0.5 Pendaru pulang. Ayah dan Ibu bangga padanya.

scene bedtime 11
caption 0.5 Sebelum tidur, Pendaru berdoa dan bersyukur kepada Allah.

scene bedtime 9 asleep=1 zoom=1.5 zoom_to=1.65 zx=300 zy=300 caption_style=night
caption 0.5 Selamat tidur, Pendaru!

scene card 12 bg=night figure=biasa x=480 friends=1
title 0.4 Terima kasih sudah bermain!
caption 1.5 Semoga kamu juga rajin berbuat baik setiap hari.

scene card 6 bg=night figure=biasa x=480 friends=1 fade=0
title 0.2 Sampai jumpa lagi!
caption 0.5 Borquentival Zendrill
