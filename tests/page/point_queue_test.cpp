#include "page/point_queue.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<int, int>> Drain(PointQueue &q) {
  std::vector<std::pair<int, int>> out;
  while (!q.IsEmpty()) {
    out.push_back({q.pHead->x, q.pHead->y});
    q.PopFront();
  }
  return out;
}

TEST(PointQueue, KeepsPointsInTheOrderPushedAcrossEmptyingAndRefilling) {
  PointQueue q(5, -7);
  EXPECT_EQ(q.pHead, q.pTail);
  EXPECT_EQ(q.pHead->pNext, nullptr);
  q.Push(-1, 2);
  q.Push(3, 4);
  EXPECT_EQ(q.pCur, q.pTail);  // the node just allocated
  EXPECT_EQ((std::vector<std::pair<int, int>>{{5, -7}, {-1, 2}, {3, 4}}), Drain(q));
  EXPECT_EQ(q.pHead, nullptr);
  EXPECT_EQ(q.pTail, nullptr);
  EXPECT_EQ(q.pCur, nullptr);

  // Empty again: the next push is head and tail at once, and popping goes on in order.
  q.Push(9, 9);
  EXPECT_EQ(q.pHead, q.pTail);
  q.Push(10, 11);
  q.PopFront();
  q.Push(12, 13);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{10, 11}, {12, 13}}), Drain(q));
}

TEST(PointQueue, PopOnEmptyDoesNothingAndClearFreesEverything) {
  PointQueue q;
  q.PopFront();
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_EQ(q.pTail, nullptr);
  for (int i = 0; i < 1000; i++) q.Push(i, -i);
  q.Clear();  // the leak checker fails the test if a node is left
  EXPECT_EQ(q.pHead, nullptr);
  EXPECT_EQ(q.pTail, nullptr);
  EXPECT_EQ(q.pCur, nullptr);
  q.Push(1, 1);
  EXPECT_EQ(q.pHead->x, 1);
}

TEST(PointQueue, DestructionFreesTheNodesLeft) {
  auto *q = new PointQueue(0, 0);
  for (int i = 0; i < 100; i++) q->Push(i, i);
  delete q;  // checked by the leak checker
}

}  // namespace
