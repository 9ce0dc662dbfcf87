; The access logs' test program: each block sits at a fixed address, so the
; counts and lists the logs report follow from this source alone. Loaded at
; #8000 and run with interrupts off until PC reaches #8600.

        org #8000
        di
        ld sp,#9000
        ld a,#12
        ld b,3
        jp outs

; Three OUTs to port #12FE from one instruction.
        org #8100
outs:   out (#FE),a             ; #8100
        djnz outs
        ld bc,#7FFE
        ld d,2
        jp ins

; One IN A,(C) reads port #7FFE, then port #BFFE.
        org #8200
ins:    in a,(c)                ; #8200
        ld b,#BF
        dec d
        jr nz,ins
        jp smc

; The OUT at #8400 runs twice, its port byte rewritten in between: the first
; time OUT (#FE),A to port #00FE, the second OUT (#FD),A to port #00FD. Each
; CALL pushes its return address to #8FFE-#8FFF and the RET pops it.
        org #8300
smc:    ld e,2
smcloop:
        ld a,0
        call #8400              ; #8304
        ld a,#FD
        ld (#8401),a            ; #8309: writes #8401
        dec e
        jr nz,smcloop
        jp mem

        org #8400
        out (#FE),a             ; #8400
        ret                     ; #8402

; Two reads of #4000 from one instruction, one write of #C000.
        org #8500
mem:    ld b,2
memloop:
        ld a,(#4000)            ; #8502, operand bytes #8503-#8504
        djnz memloop
        ld (#C000),a            ; #8507
        jp done

        org #8600
done:   jr done
