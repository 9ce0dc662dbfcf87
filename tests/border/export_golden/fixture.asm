;Created by Kestrivane Border Creator
             					
             device zxspectrum128	
;--------------------------------	
             ORG   #6200		
start:				
             CALL  SETUPINT		
             					
             DI			
             LD  HL,#FE00		
             LD  DE,#FE01		
             LD  BC,#100		
             LD  (HL),#FF		
             LDIR			
             LD  HL,#FFFF		
             LD  (HL),#C9            
             					
             DI			
             LD  A,#FE		
             LD  I,A	                
             IM  2                   
             EI			
             					
BORDERLOOP   HALT                    
             EI			
; wait for the first visible line    
             LD   BC,124		
WAIT0        DEC  BC			
             LD   A,B		
             OR   C			
             NOP			
             JP   NZ,WAIT0	        
             NOP:NOP:NOP:NOP:NOP:DI	
             DEC DE			
             LD (STACK),SP   	
;=== set up colours =============    
             LD  A,  0x00		
             LD  BC, 0x02fe		
             LD  DE, 0x0307		
             LD  HL, 0x0506		
;=========== 224 tacts ============    
Row_0        out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:nop:nop:
Row_1        nop:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:nop:out (c),0:
Row_2        nop:nop:ret m:nop:ret m:ret m:ret m:ret m:ret m:out (c),h:nop:nop:ret m:out (c),d:out (c),l:out (c),l:out (c),l:out (c),l:out (c),l:out (c),l:out (c),l:out (c),l:out (c),l:out (c),l:out (c),l:nop:nop:ret m:
Row_3        nop:add a,0:out (c),0:out (c),0:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:ret m:
Row_4        ret m:out (c),b:nop:out (c),d:nop:add a,0:out (c),e:out (c),e:out (c),e:out (c),h:nop:ret m:ret m:out (c),l:ret m:ret m:ret m:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:add a,0:
Row_5        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_6        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_7        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_8        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_9        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_10        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_11        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_12        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_13        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_14        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_15        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_16        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_17        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_18        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_19        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_20        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_21        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_22        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_23        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_24        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_25        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_26        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_27        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_28        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_29        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_30        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_31        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_32        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_33        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_34        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_35        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_36        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_37        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_38        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_39        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_40        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_41        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_42        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_43        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_44        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_45        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_46        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_47        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_48        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_49        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_50        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_51        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_52        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_53        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_54        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_55        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_56        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_57        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_58        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_59        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_60        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_61        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_62        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_63        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_64        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_65        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_66        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_67        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_68        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_69        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_70        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_71        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_72        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_73        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_74        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_75        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_76        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_77        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_78        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_79        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_80        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_81        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_82        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_83        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_84        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_85        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_86        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_87        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_88        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_89        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_90        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_91        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_92        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_93        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_94        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_95        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_96        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_97        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_98        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_99        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_100        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_101        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_102        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_103        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_104        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_105        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_106        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_107        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_108        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_109        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_110        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_111        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_112        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_113        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_114        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_115        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_116        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_117        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_118        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_119        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_120        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_121        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_122        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_123        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_124        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_125        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_126        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_127        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_128        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_129        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_130        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_131        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_132        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_133        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_134        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_135        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_136        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_137        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_138        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_139        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_140        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_141        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_142        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_143        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_144        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_145        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_146        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_147        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_148        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_149        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_150        add a,0:out (c),a:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:out (c),b:nop:nop:ret m:
Row_151        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_152        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_153        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_154        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_155        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_156        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_157        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_158        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_159        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_160        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_161        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_162        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_163        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_164        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_165        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_166        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_167        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_168        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_169        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_170        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_171        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_172        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_173        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_174        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_175        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_176        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_177        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_178        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_179        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_180        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_181        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_182        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_183        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_184        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_185        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_186        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_187        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_188        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_189        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_190        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_191        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_192        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_193        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_194        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_195        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_196        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_197        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_198        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_199        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_200        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_201        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_202        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_203        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_204        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_205        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_206        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_207        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_208        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_209        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_210        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_211        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_212        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_213        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_214        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_215        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_216        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_217        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_218        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_219        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_220        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_221        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_222        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_223        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_224        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_225        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_226        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_227        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_228        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_229        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_230        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_231        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_232        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_233        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_234        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_235        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_236        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_237        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_238        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_239        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_240        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_241        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_242        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_243        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_244        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_245        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_246        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_247        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_248        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_249        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_250        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_251        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_252        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_253        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_254        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_255        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_256        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_257        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_258        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_259        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_260        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_261        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_262        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_263        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_264        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_265        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_266        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_267        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_268        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_269        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_270        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_271        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_272        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_273        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_274        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_275        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_276        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_277        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_278        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_279        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_280        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_281        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_282        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_283        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_284        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_285        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_286        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_287        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_288        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_289        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_290        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_291        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_292        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_293        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_294        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_295        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_296        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_297        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_298        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_299        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_300        out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:out (c),d:nop:nop:
Row_301        inc sp:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:out (c),a:nop:ret m:ret m:
;=========== END border =========    
             LD SP,(STACK):EI	        
             DEC DE		        
;==== Press key SPACE ? =========    
             LD A,#7F       		
             IN A,(#FE)              
             RRA			
             JP C, BORDERLOOP        
ReturnToBAS: DI			
             LD A,#3F		
             LD I,A			
             IM 1			
             EI			
             RET			
;=========== SETUPINT =============  
SETUPINT:    DI			
             LD  HL,INT		
             LD  (#94FF),HL          
             LD  A,0		        
             LD  (BUFF+4),A	        
             LD  E,1		        
             LD  HL,BUFF		
             LD  A,#94		
             LD  I,A		        
             IM  2		        
             EI			
             HALT			
             CALL  WAIT:INC E	
             CALL  WAIT:INC E	
             CALL  WAIT:INC E	
             DI			
             LD  BC,2749		
             LD  HL,(BUFF+1)         
             EX  DE,HL		
             LD  HL,(BUFF+3)	        
             LD  A,H:OR A            
             JR  NZ,F2		
F0:          LD  A,L:CP  4:JR Z,DISP3
             LD  A,D:CP  L:JR Z,DISP2
             LD  A,E:CP  D:JR Z,DISP1
DISP0:       NOP:LD R,A   :LD R,A    
F1:          DEC BC:LD A,B           
             OR  C:JR  NZ,F1         
             RET			
F2:          LD  E,D:LD D,L:LD L,H   
             DEC BC :DEC BC:LD A,(HL)
             NOP			
             JR  F0                  
DISP1:       DEC BC:NOP		
             JR  DISP0		
DISP2:       JR  DISP0		
DISP3:       LD  R,A                 
             LD  A,(HL)		
             JR  DISP0		
WAIT:        LD  BC,2753		
W1:          DEC BC:LD  A,B	        
             OR  C:JR NZ,W1          
             LD  B,(HL)		
             RET			
INT:         LD (HL),E:INC HL        
             LD D,(HL):LD D,(HL)     
             EI			
             RET			
BUFF:        DEFS 5			
STACK        DEFW 0			
;================================    
              org 16384		
screens:     incbin  "title.scr" 
;================================    
        savesna "fixture.sna" ,start     
;        savetap "fixture.tap" ,start     
