# The supplication for good in this world and the next. 10 fps; the game leaves at frame 260.
movie Doa Dunia Akhirat.webm
fps 10
frames 265
end 260
music doaduniaakhirat.score

scene doa 4 place=mosque
title 0.3 Doa Kebaikan Dunia dan Akhirat
caption 0.8 Pendaru berdoa untuk kebaikan di dunia dan di akhirat.

scene verse 9.5 text="Rabbanā ātinā fid-dunyā ḥasanah, wa fil-ākhirati ḥasanah, wa qinā ʿadhāban-nār" label="Bacaan doa" read0=0.8 read1=7.5 size=40
caption 0.8 Ayo ikuti bacaannya bersama Pendaru.

scene world 8.5
caption 0.4 Artinya: “Ya Tuhan kami, berilah kami kebaikan di dunia dan kebaikan di akhirat, dan lindungilah kami dari siksa api neraka.”

scene doa 4.5 place=mosque wipe=1
title 0.3 Āmīn.
caption 0.8 Pendaru siap melanjutkan kebaikannya!
