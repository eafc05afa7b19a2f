; Runs the public "pick" with a number; a case table picks the answer.
.public pick
.stack 64
pick:
    proc
    load.s.pri 12
    switch table
table:
    casetbl other, 1, one, 2, two
one:
    const.pri 10
    retn
two:
    const.pri 20
    retn
other:
    const.pri -1
    retn
