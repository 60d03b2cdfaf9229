/*
 * Parses the input as PGC comments by station and checks that each comment holds no CR or LF.
 */
#include "fuzz/FuzzHarness.h"
#include "run/MessFahrtDaten.h"

int FuzzPgc(const uint8_t* data, size_t size) {
  const std::map<int, QString> comments = CMessFahrtDaten::ParsePgcKommentare(FuzzBytes(data, size));
  for (const auto& [station, comment] : comments) {
    FuzzCheck(!comment.contains(u'\r') && !comment.contains(u'\n'), "a comment is one line");
    (void)station;
  }
  return 0;
}
