/*
 * Checks how window positions are loaded, remembered, saved and applied, with fake windows in
 * place of real ones. Stored places are rows of the parameter table under CWindowPlaces::kCode,
 * each holding left, top, right and bottom as text. Load fills the object, Remember changes it in
 * memory, and Save writes the changes back.
 */
#include "db_fixture.h"
#include "foundation/db/sys_param.h"
#include "foundation/db/window_places.h"

namespace {

class FakeWindow : public PlacedWindow {
 public:
  explicit FakeWindow(QvRect r, PlacedWindow* parent = nullptr) : rect(r), parent_(parent) {}
  QvRect ScreenRect() const override { return rect; }
  void MoveTo(const QvRect& r) override {
    // The rectangle is taken as given, and moves lets a test tell an untouched window from one
    // moved to the same place.
    rect = r;
    ++moves;
  }
  PlacedWindow* Parent() const override { return parent_; }
  QvRect rect;
  int moves = 0;

 private:
  PlacedWindow* parent_;
};

class WindowPlacesTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    CreateSysCsTab(db_);
  }
  void Store(int key, const std::string& value) {
    CSysParam row;
    row.Set(CWindowPlaces::kCode, key, "", value);
    CSysParam(&db_).Insert(row);
  }
  std::string Stored(int key) { return CSysParam(&db_).GetValue(CWindowPlaces::kCode, key); }
};

TEST_F(WindowPlacesTest, SaveWritesMovedWindowsOnly) {
  Store(1, "10 10 110 110");
  Store(2, "10 10 110 110");
  Store(3, "10 10 110 110");
  Store(4, "7 8");
  CWindowPlaces places;
  ASSERT_EQ(places.Load(&db_), 4);
  QvRect r;
  // Numbers missing from the stored text become 0, and the row still counts as loaded; 3 is its
  // zero-based position.
  ASSERT_EQ(places.Find(4, &r), 3);
  EXPECT_EQ(r, (QvRect{7, 8, 0, 0}));

  FakeWindow moved({20, 10, 120, 110});
  places.Remember(1, &moved);                              // moved
  FakeWindow resized({10, 10, 300, 200});
  // Only the top left corner decides whether a place has moved: 10 10 is unchanged, so the old
  // size stays stored.
  places.Remember(2, &resized);                            // only resized
  FakeWindow fresh({5, 6, 7, 8});
  places.Remember(9, &fresh);                              // first time
  places.Save(&db_);
  EXPECT_EQ(Stored(1), "20 10 120 110");
  EXPECT_EQ(Stored(2), "10 10 110 110");
  EXPECT_EQ(Stored(3), "10 10 110 110");
  EXPECT_EQ(Stored(9), "5 6 7 8");
  EXPECT_EQ(CWindowPlaces().Load(nullptr), 0);
}

TEST_F(WindowPlacesTest, RestoreKeepsTheSize) {
  CWindowPlaces places;
  FakeWindow w({0, 0, 50, 40});
  EXPECT_FALSE(places.Restore(1, &w));
  // With nothing remembered and placement 0 the call succeeds without moving the window.
  EXPECT_TRUE(places.RestoreOrAlign(1, &w, 0, false, nullptr));
  EXPECT_EQ(w.moves, 0);
  FakeWindow there({100, 200, 150, 260});
  places.Remember(1, &there);
  EXPECT_TRUE(places.Restore(1, &w));
  // The corner comes from the remembered place and the size from the window: 200 + 40 = 240, not
  // 260.
  EXPECT_EQ(w.rect, (QvRect{100, 200, 150, 240}));
  EXPECT_FALSE(places.Restore(1, nullptr));
}

TEST_F(WindowPlacesTest, AlignToAReferenceWindow) {
  CWindowPlaces places;
  // Fixed metrics keep the expected places independent of the real screen. Placement 10 ends at
  // 500 - 3 = 497 and 400 - 4 = 396.
  places.m_metrics = WindowMetrics{3, 4, 20, 768};
  FakeWindow ref({100, 100, 500, 400});
  struct Case {
    int placement;
    QvRect ref;
    QvRect expected;
  } cases[] = {
      {10, {100, 100, 500, 400}, {297, 296, 497, 396}},
      {11, {100, 100, 500, 400}, {200, 428, 400, 528}},
      {11, {100, 500, 500, 700}, {200, 668, 400, 768}},  // kept on the screen
      {7, {100, 100, 500, 400}, {0, 0, 200, 100}},
  };
  for (const Case& c : cases) {
    ref.rect = c.ref;
    FakeWindow w({0, 0, 200, 100});
    // Key 1 has no place in any round, so aligning must not remember its result, or later cases
    // would restore it. In the third case the top would be 700 + 28 = 728; the bottom limit of 768
    // pulls it up to 668.
    EXPECT_TRUE(places.RestoreOrAlign(1, &w, c.placement, false, &ref));
    EXPECT_EQ(w.rect, c.expected) << c.placement;
  }
  FakeWindow parent({0, 0, 400, 300});
  FakeWindow child({0, 0, 200, 100}, &parent);
  // Without a reference window the flag makes the parent the reference; a window with no parent
  // then fails.
  EXPECT_TRUE(places.RestoreOrAlign(1, &child, 10, true, nullptr));
  EXPECT_EQ(child.rect, (QvRect{197, 196, 397, 296}));
  FakeWindow orphan({0, 0, 200, 100});
  EXPECT_FALSE(places.RestoreOrAlign(1, &orphan, 10, true, nullptr));
}

}  // namespace
