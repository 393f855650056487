#pragma once

// Which tip the tips dialog shows and how it steps. The stride is coprime
// with the number of tips, so stepping visits every tip once before any
// repeats, in an order that differs from one start to the next.
struct TipsCycle {
  int first = 0;
  int last = 0;
  int count = 1;  // last - first + 1
  int current = 0;
  int stride = 1;
  bool showAtStart = true;

  void Next();
  void Previous();
};

// signedLastId is the last tip id, negative when the dialog is not shown at
// start; a startId below 0 picks a random tip, a stride below 1 a random
// coprime stride (both from the program's generator, tip first).
TipsCycle MakeTipsCycle(int firstId, int signedLastId, int startId, int stride);

// A random stride in 1..count coprime with count.
int RandomTipsStride(int count);
