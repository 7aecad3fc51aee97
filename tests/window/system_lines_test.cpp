// The two-line system list: lines set, and lines shifted in by each rule of
// when a line counts as free.
#include "window/system_lines.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/table_client_fixture.h"
#include "window/main_form.h"

namespace {

using Entries = std::vector<std::string>;

class SystemLinesTest : public testsupport::TableClientFixture {
 protected:
  void Open(bool secondLine) {
    form = std::make_unique<mj::TableWindow>();
    if (!secondLine) form->Sysmsg.Unload(1);
  }
  // Fills the lists directly rather than through the functions under test. It indexes both lines
  // without asking Exists, so call it after Open(true).
  void Put(const Entries& first, const Entries& second) {
    for (int i = 0; i <= 1; ++i) {
      plat::ListBox& line = form->Sysmsg[i];
      line.Clear();
      for (const std::string& e : i == 0 ? first : second) line.AddItem(e);
    }
  }
  std::vector<Entries> Lines() const {
    std::vector<Entries> out;
    for (int i = 0; i <= 1; ++i)
      if (form->Sysmsg.Exists(i)) out.push_back(form->Sysmsg[i].Items());
    return out;
  }
};

TEST_F(SystemLinesTest, ALineShiftedInTakesTheFirstFreeLineOrMovesTheSecondUp) {
  using mj::FreeLine;
  struct Case {
    const char* what;
    Entries first, second;
    // The rule decides whether a lone "" entry occupies a line. With {"a"} and {""}, kNoEntry
    // moves the "" up and gives {""}, {"new"}; kEmptyText overwrites it and gives {"a"}, {"new"}.
    FreeLine free;
    std::vector<Entries> after;
  };
  const Case cases[] = {
      {"both free: the first line", {}, {}, FreeLine::kNoEntry, {{"new"}, {}}},
      {"the first taken: the second line", {"a"}, {}, FreeLine::kNoEntry, {{"a"}, {"new"}}},
      {"both taken: the second moves up", {"a"}, {"b"}, FreeLine::kNoEntry, {{"b"}, {"new"}}},
      {"an empty entry is taken by the entry rule", {"a"}, {""}, FreeLine::kNoEntry, {{""}, {"new"}}},
      {"an empty entry is free by the text rule", {"a"}, {""}, FreeLine::kEmptyText, {{"a"}, {"new"}}},
      {"both empty entries free by the text rule", {""}, {""}, FreeLine::kEmptyText, {{"new"}, {""}}},
      {"a first line with an empty entry is taken by the entry rule", {""}, {}, FreeLine::kNoEntry, {{""}, {"new"}}},
  };
  Open(true);
  for (const Case& c : cases) {
    // Both lines are refilled for each case, so the cases can share one window and their order
    // does not matter.
    Put(c.first, c.second);
    mj::ShiftInSystemLine("new", c.free);
    EXPECT_EQ(Lines(), c.after) << c.what;
  }
}

TEST_F(SystemLinesTest, ALineSetReplacesTheFirstLineAndSaysWhatBecomesOfTheSecond) {
  struct Case {
    const char* what;
    // Held as a callable so that it runs only after Put has filled the lines.
    std::function<void()> set;
    std::vector<Entries> after;
  };
  const Case cases[] = {
      {"one line keeps the second", [] { mj::ShowSystemLine("x"); }, {{"x"}, {"b"}}},
      {"an empty line leaves the first empty", [] { mj::ShowSystemLine(""); }, {{}, {"b"}}},
      {"two lines", [] { mj::ShowSystemLines("x", "y"); }, {{"x"}, {"y"}}},
      {"two lines without a second empty it", [] { mj::ShowSystemLines("x"); }, {{"x"}, {}}},
      {"cleared", [] { mj::ClearSystemLines(); }, {{}, {}}},
  };
  Open(true);
  for (const Case& c : cases) {
    // Two entries in the first line show that a set replaces the whole list: appending, or
    // overwriting one entry, would leave "a2" behind.
    Put({"a", "a2"}, {"b"});
    c.set();
    EXPECT_EQ(Lines(), c.after) << c.what;
  }
}

TEST_F(SystemLinesTest, TwoLinesWithoutTheSecondSetTheFirst) {
  Open(false);
  mj::ShowSystemLines("x", "y");
  // The single element also proves that setting "y" did not load the second line again.
  EXPECT_EQ(Lines(), (std::vector<Entries>{{"x"}}));
}

}  // namespace
