# The supplication for the parents: its words in Latin letters and what they mean.
# 8 fps; the game leaves at frame 268 (33.4 s).
movie Doa Orang Tua.webm
fps 8
frames 272
end 268
music doaortu.score

scene doa 5.5 place=mosque
title 0.3 Doa untuk Ayah dan Ibu
caption 0.8 Setelah shalat, Pendaru berdoa untuk kedua orang tuanya.

scene verse 12 text="Rabbighfir lī wa liwālidayya warḥamhumā kamā rabbayānī ṣaghīrā" label="Bacaan doa" read0=1 read1=9 size=42
caption 1.0 Ayo ikuti bacaannya bersama Pendaru.

scene family 11 kind=memory lift=24 x=330
caption 0.5 Artinya: “Ya Allah, ampunilah aku dan kedua orang tuaku, dan sayangilah mereka sebagaimana mereka menyayangiku sewaktu aku kecil.”

scene doa 5.5 place=mosque wipe=1
title 0.3 Āmīn.
caption 1.0 Ayo doakan ayah dan ibu setiap hari!
