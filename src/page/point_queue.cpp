#include "page/point_queue.h"

#include <new>

PointQueue::PointQueue() : pHead(nullptr), pTail(nullptr), pCur(nullptr) {}

PointQueue::PointQueue(int x, int y) : PointQueue() { Push(x, y); }

PointQueue::~PointQueue() { Clear(); }

int PointQueue::Push(int x, int y) {
  PointNode *node = new (std::nothrow) PointNode{nullptr, x, y};
  if (node == nullptr) return 0;
  pCur = node;
  if (pHead == nullptr && pTail == nullptr) {
    pHead = pTail = node;
  } else {
    pTail->pNext = node;
    pTail = node;
  }
  return 1;
}

void PointQueue::PopFront() {
  if (pHead == nullptr) return;
  pCur = pHead;
  pHead = pHead->pNext;
  delete pCur;
  if (pHead == nullptr) pTail = pCur = nullptr;
}

void PointQueue::Clear() {
  while (pHead != nullptr) PopFront();
  pHead = pTail = pCur = nullptr;
}
