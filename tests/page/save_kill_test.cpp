// A save killed at any moment leaves the page file whole: the old page or the new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "page_test_util.h"

namespace {

using SaveKill = PageDirTest;

// Makes the page in memory one of two distinct pages.
void MakePage(int which) {
  memset(lpDib, which ? 117 : 29, PAGE_BUFFER_BYTES);
  bmfhPage.bfReserved2 = which ? 0xB : 0xA;
}

TEST_F(SaveKill, KilledSavesLeaveTheOldOrTheNewPage) {
  WriteBytes("ART.TB3", LineArtFile(PageHeader{}, [](int x, int y) { return x == y; }));
  ASSERT_EQ(1, LoadPage("ART.TB3"));
  MakePage(1);
  ASSERT_EQ(1, SavePage("ART.TB3"));
  const Bytes pageB = ReadBytes("ART.TB3");
  MakePage(0);
  ASSERT_EQ(1, SavePage("ART.TB3"));
  const Bytes pageA = ReadBytes("ART.TB3");
  ASSERT_NE(pageA, pageB);

  // Each round a child saves the two pages in turn, telling after every save; it is killed
  // once it has told a few, somewhere inside a later save.
  for (int round = 0; round < 30; round++) {
    SCOPED_TRACE(round);
    int pipeFds[2];
    ASSERT_EQ(0, pipe(pipeFds));
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
      close(pipeFds[0]);
      for (int i = 1;; i++) {
        MakePage(i % 2);
        SavePage("ART.TB3");
        if (write(pipeFds[1], "s", 1) != 1) _exit(1);
      }
    }
    close(pipeFds[1]);
    char c;
    for (int told = 0; told < 1 + round % 3; told++) ASSERT_EQ(1, read(pipeFds[0], &c, 1));
    // Spread the kill over the next save: a varying amount of work first.
    volatile unsigned spin = 0;
    for (int i = 0; i < (round * 7919) % 200000; i++) spin = spin + i;
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    close(pipeFds[0]);

    const Bytes now = ReadBytes("ART.TB3");
    EXPECT_TRUE(now == pageA || now == pageB) << "a broken page file of " << now.size() << " bytes";
  }
  tbh::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(1, LoadPage("ART.TB3"));
  EXPECT_TRUE(tbh::MessageBoxes().empty());
}

}  // namespace
