/*
 * Holds window rectangles in two parallel vectors, where one index joins a key to its rectangle,
 * and places windows from them. Load replaces the vectors with the stored rows, Remember changes
 * them in memory, and Save writes the differences to SysCsTab through CSysParam. Restore and
 * RestoreOrAlign only read them and move the window.
 */
#include "foundation/db/window_places.h"

#include <cstdio>
#include <string>

#include "foundation/db/qv_database.h"
#include "foundation/db/sys_param.h"

namespace {

QvRect ParseRect(const std::string& text) {
  // Numbers missing from the text stay 0: "10 20" gives left 10, top 20, right 0, bottom 0.
  int v[4] = {0, 0, 0, 0};
  std::sscanf(text.c_str(), "%d%d%d%d", &v[0], &v[1], &v[2], &v[3]);
  return QvRect{v[0], v[1], v[2], v[3]};
}

std::string RectText(const QvRect& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

}  // namespace

int CWindowPlaces::Load(CQvDatabase* db) {
  if (!db || !db->IsOpen()) return 0;
  std::vector<CSysParam> rows;
  CSysParam param;
  param.LoadCode(kCode, rows, db);
  m_arKeys.clear();
  m_arRects.clear();
  for (const CSysParam& row : rows) {
    m_arKeys.push_back(row.m_nCsN);
    m_arRects.push_back(ParseRect(row.m_strCsVal));
  }
  return static_cast<int>(rows.size());
}

void CWindowPlaces::Save(CQvDatabase* db) {
  if (!db || !db->IsOpen()) return;
  // Copied before Load, which replaces both vectors with the stored rows that the comparison below
  // needs.
  const std::vector<int> keys = m_arKeys;
  const std::vector<QvRect> rects = m_arRects;
  Load(db);
  CSysParam param;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    int stored = -1;
    for (std::size_t j = 0; j < m_arKeys.size(); ++j)
      if (m_arKeys[j] == keys[i]) {
        stored = static_cast<int>(j);
        break;
      }
    if (stored >= 0) {
      const QvRect& s = m_arRects[static_cast<std::size_t>(stored)];
      // Only a move is written; a window that was only resized keeps its stored row.
      if (s.left != rects[i].left || s.top != rects[i].top) param.Update(kCode, keys[i], RectText(rects[i]), db);
      // A matched row is taken out, so afterwards the vectors hold only stored rows that no
      // remembered key matched; Load fills them again.
      m_arKeys.erase(m_arKeys.begin() + stored);
      m_arRects.erase(m_arRects.begin() + stored);
    } else {
      CSysParam row;
      row.Set(kCode, keys[i], "", RectText(rects[i]));
      param.Insert(row, db, ExecOptions::None);
    }
  }
}

int CWindowPlaces::Find(int key, QvRect* out) const {
  for (std::size_t i = 0; i < m_arKeys.size(); ++i)
    if (m_arKeys[i] == key) {
      if (out) *out = m_arRects[i];
      return static_cast<int>(i);
    }
  return -1;
}

void CWindowPlaces::Remember(int key, const PlacedWindow* wnd) {
  if (!wnd) return;
  QvRect r = wnd->ScreenRect();
  for (std::size_t i = 0; i < m_arKeys.size(); ++i)
    if (m_arKeys[i] == key) {
      m_arRects[i] = r;
      return;
    }
  m_arKeys.push_back(key);
  m_arRects.push_back(r);
}

bool CWindowPlaces::Restore(int key, PlacedWindow* wnd) const {
  if (!wnd) return false;
  QvRect stored;
  if (Find(key, &stored) < 0) return false;
  QvRect w = wnd->ScreenRect();
  // Just left and top of the stored rectangle count: stored 100, 50 and a window 300 by 200 give
  // 100, 50, 400, 250.
  wnd->MoveTo(QvRect{stored.left, stored.top, stored.left + (w.right - w.left), stored.top + (w.bottom - w.top)});
  return true;
}

bool CWindowPlaces::RestoreOrAlign(int key, PlacedWindow* wnd, int placement, bool useParent,
                                   PlacedWindow* reference) const {
  if (!wnd) return false;
  if (Restore(key, wnd)) return true;
  if (placement == 0) return true;
  PlacedWindow* ref = reference;
  // The given reference comes first, then the main window unless useParent is set, then the
  // window's own parent.
  if (!ref && !useParent) ref = m_pMainWindow;
  if (!ref) ref = wnd->Parent();
  if (!ref) return false;

  const QvRect w = wnd->ScreenRect();
  const QvRect r = ref->ScreenRect();
  const int width = w.right - w.left;
  const int height = w.bottom - w.top;
  QvRect n = w;
  if (placement == 10) {
    // With the reference ending at 1000, 800, frames of 4 and a window of 300 by 200, the result
    // is 696, 596, 996, 796.
    n.right = r.right - m_metrics.frameWidth;
    n.bottom = r.bottom - m_metrics.frameHeight;
    n.left = n.right - width;
    n.top = n.bottom - height;
  } else if (placement == 11) {
    n.left = r.left + ((r.right - r.left) - width) / 2;
    n.top = r.bottom + m_metrics.captionHeight + 2 * m_metrics.frameHeight;
    n.right = n.left + width;
    n.bottom = n.top + height;
    // Too low for the screen, it moves up at full height: top 628 and bottom 828 on a screen of
    // 768 become 568 and 768.
    if (n.bottom > m_metrics.screenHeight) {
      const int up = n.bottom - m_metrics.screenHeight;
      n.top -= up;
      n.bottom -= up;
    }
  }
  wnd->MoveTo(n);
  return true;
}
