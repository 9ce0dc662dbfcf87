; A small program for the sound card's Z80, used by the card's tests in
; place of the real ROM. It streams a ramp through DAC channel 1 from the
; interrupt and serves three commands from the Spectrum:
;   01 d: answers d + 1 through the data port
;   02 p: pages p in at 8000 and writes p at 8000
;   03 p: pages p in at 8000 and answers the byte at 8000
; Between commands it waits in HALT.

ramp    equ 5F00h          ; ramp counter, below the DAC window
dac1    equ 6000h          ; a read here latches DAC channel 1

        org 0000h
        di
        ld sp, 5F00h
        im 1
        ld a, 63
        out (6), a         ; channel 1 at full volume
        xor a
        ld (ramp), a
        jp main

        org 0038h
isr:    push af
        ld a, (ramp)
        inc a
        ld (ramp), a
        ld (dac1), a
        ld a, (dac1)       ; the latched read feeds channel 1
        pop af
        ei
        ret

        org 0100h
main:   ei
idle:   halt
        in a, (4)
        rrca               ; bit 0: a command is waiting
        jr nc, idle
        in a, (1)
        out (5), a         ; command taken
        cp 1
        jr z, echo
        cp 2
        jr z, mark
        cp 3
        jr z, peek
        jr idle

; waits for the data byte and leaves it in A
getdata: in a, (4)
        rlca               ; bit 7: a data byte is waiting
        jr nc, getdata
        in a, (2)
        ret

echo:   call getdata
        inc a
        out (3), a
        jr idle

mark:   call getdata
        out (0), a
        ld (8000h), a
        jr idle

peek:   call getdata
        out (0), a
        ld a, (8000h)
        out (3), a
        jr idle
