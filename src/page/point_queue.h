// First-in-first-out queue of page points, the frontier of the fill and the wipe.
#pragma once
#include <cstdint>

struct PointNode {
  PointNode *pNext;  // null at the tail
  int32_t x;
  int32_t y;  // from the top of the page
};

class PointQueue {
 public:
  PointQueue();
  // Starts holding exactly the one point (x, y).
  PointQueue(int x, int y);
  ~PointQueue();
  PointQueue(const PointQueue &) = delete;
  PointQueue &operator=(const PointQueue &) = delete;

  // Appends (x, y). Returns 0 when no node could be allocated (the point is then lost).
  int Push(int x, int y);
  // Unlinks and frees the oldest node; nothing on an empty queue.
  void PopFront();
  // Frees every node.
  void Clear();
  bool IsEmpty() const { return pHead == nullptr; }

  PointNode *pHead;  // oldest node, null when empty
  PointNode *pTail;  // newest node, null when empty
  PointNode *pCur;   // the node last allocated or freed
};
