/*
 * Tests CFifo, a bounded history of texts read newest first. Push puts a text at index 0, and Get
 * returns an empty text for any index outside the stored entries. SetCapacity takes 0, 1, 2 and 10
 * but refuses 11; a taken capacity empties the history, even when it equals the current one.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "run/Fifo.h"

TEST(Fifo, NewestFirstWithinTheCapacity) {
  CFifo fifo;
  ASSERT_TRUE(fifo.SetCapacity(2));
  EXPECT_EQ(fifo.Get(0), "");
  EXPECT_EQ(fifo.Get(1), "");
  fifo.Push("100");
  EXPECT_EQ(fifo.Get(0), "100");
  EXPECT_EQ(fifo.Get(1), "");  // a missing second click
  fifo.Push("200");
  fifo.Push("300");
  EXPECT_EQ(fifo.Get(0), "300");
  EXPECT_EQ(fifo.Get(1), "200");
  EXPECT_EQ(fifo.Get(2), "");  // beyond the capacity nothing is touched
}

TEST(Fifo, CapacityChanges) {
  CFifo fifo;
  ASSERT_TRUE(fifo.SetCapacity(2));
  fifo.Push("1");
  fifo.Push("2");
  // A refused capacity keeps both the old size and the stored entries.
  EXPECT_FALSE(fifo.SetCapacity(11));
  EXPECT_EQ(fifo.GetCapacity(), 2u);
  EXPECT_EQ(fifo.Get(0), "2");
  EXPECT_EQ(fifo.Get(1), "1");
  EXPECT_TRUE(fifo.SetCapacity(2));  // empties a filled history
  EXPECT_EQ(fifo.Get(0), "");
  EXPECT_EQ(fifo.Get(1), "");

  ASSERT_TRUE(fifo.SetCapacity(1));
  fifo.Push("a");
  fifo.Push("b");
  EXPECT_EQ(fifo.Get(0), "b");
  EXPECT_EQ(fifo.Get(1), "");

  ASSERT_TRUE(fifo.SetCapacity(0));  // no room: nothing is kept
  fifo.Push("c");
  EXPECT_EQ(fifo.Get(0), "");

  ASSERT_TRUE(fifo.SetCapacity(10));
  // Twelve pushes into ten slots drop the two oldest, so index 9 holds "2" and index 0 holds "11".
  for (int i = 0; i < 12; ++i) fifo.Push(QString::number(i));
  EXPECT_EQ(fifo.Get(0), "11");
  EXPECT_EQ(fifo.Get(9), "2");
}

TEST(Fifo, IndexesOutsideTheEntriesGiveEmptyTexts) {
  CFifo fifo;
  // A default-constructed fifo already keeps at least one entry.
  fifo.Push("5");
  EXPECT_EQ(fifo.Get(-1), "");
  EXPECT_EQ(fifo.Get(10), "");
  EXPECT_EQ(fifo.Get(0), "5");
}
