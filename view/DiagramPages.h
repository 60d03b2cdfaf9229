#pragma once

class CMessFahrtDaten;

// How a run is divided into diagram strips and pages. The view recomputes it at every
// drawing; the exceedance detection asks it for the page a station is drawn on.
class DiagramPages {
 public:
  // Stations covered by one strip; a scale that is none of the known ones counts as 400.
  static int StripLengthFor(int scale);

  void SetLengthScale(int scale) { m_stripLength = StripLengthFor(scale); }
  // Anything but 2 or 3 becomes 3.
  void SetStripsPerPage(int strips);

  void CalcPages(const CMessFahrtDaten& run);
  void CalcPageCount();
  int GetPageOfStation(int station, int lengthScale) const;

  int GetFirstStation() const { return m_firstStation; }
  int GetStripCount() const { return m_stripCount; }
  int GetPageCount() const { return m_pageCount; }
  int GetStripLength() const { return m_stripLength; }
  int GetStripsPerPage() const { return m_stripsPerPage; }
  // +1 for a rising displayed range, -1 for a falling one.
  int GetDirection() const { return m_direction; }

  // Start station of strip k (0-based over the whole run).
  int StripStart(int k) const;
  int PageStartStation(int page) const;
  // How many of its strip slots page p (1-based) draws.
  int StripsOnPage(int page) const;

 private:
  int m_stripLength = StripLengthFor(400);
  int m_stripsPerPage = 3;
  int m_firstStation = 0;
  int m_stripCount = 0;
  int m_pageCount = 0;
  int m_direction = 1;
};
