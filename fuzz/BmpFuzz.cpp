/*
 * Fuzz target for the BMP loader and writer. An input CDib refuses must leave it invalid and write
 * nothing. An input it takes must be written, load again to the same size, depth, bits and
 * palette, and be written to the same bytes. A few pixels are compared, and the picture is drawn
 * once onto a RecordingCanvas.
 */
#include "RecordingCanvas.h"
#include "app/Dib.h"
#include "fuzz/FuzzHarness.h"

// The logo: a picture that loads writes a BMP that loads to the same picture and writes the
// same bytes again.
int FuzzBmp(const uint8_t* data, size_t size) {
  CDib dib;
  if (!dib.LoadFromBmp(FuzzBytes(data, size))) {
    FuzzCheck(!dib.IsValid() && dib.ToBmp().isEmpty(), "a refused picture is empty");
    return 0;
  }
  const QByteArray written = dib.ToBmp();
  CDib back;
  FuzzCheck(back.LoadFromBmp(written), "a written picture loads");
  FuzzCheck(back.GetWidth() == dib.GetWidth() && back.GetHeight() == dib.GetHeight() &&
                back.GetBitCount() == dib.GetBitCount() && back.GetBits() == dib.GetBits() &&
                back.GetPalette() == dib.GetPalette(),
            "a written picture loads to the same picture");
  FuzzCheck(back.ToBmp() == written, "a written picture is written the same again");

  const int w = dib.GetWidth();
  const int h = dib.GetHeight();
  // Corners, the middle, and two points outside the picture, so out-of-range reads are compared
  // too.
  for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, h - 1}, {w / 2, h / 2}, {-1, 0}, {w, h}}) {
    FuzzCheck(back.GetPixel(x, y) == dib.GetPixel(x, y), "same pixels");
  }
  RecordingCanvas canvas;
  (void)dib.Draw(canvas, LogicalRect{0, 0, 5000, -3000});
  return 0;
}
