; A program with debug records: a file, a global 3 x 2 array, lines, a call and a local.
.file 0 "sample.p"
.symbol "grid", grid, 0, 3
.srange 1, 3
.srange 2, 2
.public main
main:
    proc
    .line 1
    push.c 1            ; column
    push.c 2            ; row
    push.c 8
    call cell
    .line 2
    push.pri
    .symbol "v", -4, 1, 1
    pop.pri
    .line 3
    retn
; cell(row, column): grid's cell after its three row addresses
cell:
    proc
    .line 10
    load.s.pri 12
    bounds 2
    smul.c 2
    load.s.alt 16
    add
    add.c 3
    shl.c.pri 2
    const.alt grid
    add
    load.i
    retn
.data
grid: .cell 12, 20, 28
      .cell 1, 2, 3, 4, 5, 6
