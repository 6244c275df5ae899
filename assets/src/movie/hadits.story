# Two hadiths with their sources: removing harm from the road is charity; purity is part of faith.
# 10 fps, 480 frames; the game leaves at the next-to-last frame, 479.
movie Animasi Hadits.webm
fps 10
frames 480
end 479

music hadits.score

scene card 5 figure=biasa x=400
title 0.4 Hadits Hari Ini
caption 1.0 Ayo simak dua pesan indah dari Rasulullah.

scene road 13
caption 0.4 Ada ranting berduri di jalan. Pendaru mengambilnya...
caption 5.8 ...lalu membuangnya ke tempat sampah, supaya tidak ada yang terluka.

scene saying 8.5 label="Hadits" text="“Menyingkirkan gangguan dari jalan adalah sedekah.”" source="(HR. Bukhari dan Muslim)"
caption 2.5 Menolong orang lain dengan membersihkan jalan juga bernilai sedekah.

scene tap 9
caption 0.4 Pendaru mencuci tangan dan berwudhu. Badannya bersih dan suci.

scene saying 8 label="Hadits" text="“Kesucian itu sebagian dari iman.”" source="(HR. Muslim)"
caption 2.5 Menjaga kebersihan dan kesucian adalah tanda orang beriman.

scene card 4.5 figure=biasa x=400
title 0.3 Ayo berbuat baik!
caption 0.6 Jaga jalan tetap aman dan badan tetap bersih, setiap hari.
