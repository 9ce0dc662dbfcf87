// The card's time: its instruction step against the main Z80, the interrupt
// every 320 T-states with the DAC mixer, and the frames handed to the mixer.
#pragma once

#include <cstdint>

constexpr int GSMaxFrameSamples = 2274; // stereo frames per emulated frame at 113700 Hz

extern int32_t GSIntPeriod; // card T-states between interrupts, 320
extern uint32_t GSIntCount; // card interrupts in the current emulated frame

// Two halves of n stereo frames (left, right: unsigned 16-bit).
extern uint16_t GSRing[2 * GSMaxFrameSamples * 2];
extern uint32_t GSRingPos;  // next stereo frame to write, 0 .. GSRingEnd-1
extern uint32_t GSRingEnd;  // 2n: the end of the ring
extern uint8_t GSRingHalf;  // half (0, 1) copied out at the next frame end
extern uint32_t GSMixStep;  // n x 280, added per interrupt
extern uint32_t GSMixAcc;   // accumulator against GSPeriodTacts
extern uint32_t GSPeriodTacts; // 3 x FrameLength, the cost of one written frame
// The card's output of one emulated frame, read by the frame mixer.
extern uint16_t GSFrame[GSMaxFrameSamples * 2];

// One stereo frame from the four channels' samples and volumes.
void GSMixFrame(uint16_t &left, uint16_t &right);
// What GSMixFrame gives with every channel at its resting sample (128) at
// the current volumes: the card's silence.
void GSRestFrame(uint16_t &left, uint16_t &right);
void GSSoundInit(uint32_t n);
void GSCopyFrame44100();
void GSCopyFrame88200();
void GSCopyFrame113700();
void GSInterrupt();
void GSStep();
