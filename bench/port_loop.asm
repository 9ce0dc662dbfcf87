; A port-heavy CP/M program for zex_speed: 16 x 65536 rounds of one IN and
; one OUT on port 7FFE, then the warm boot at 0000 ends the run.
        org #0100
        ld h,16
outer:  ld de,0
inner:  ld bc,#7FFE
        in a,(c)
        out (c),a
        dec de
        ld a,d
        or e
        jr nz,inner
        dec h
        jr nz,outer
        jp 0
