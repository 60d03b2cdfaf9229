#pragma once

class CRilvanDoc;
class DiagramView;

// What the run window's own commands do to its view and document, without the widget.

// Surface commands beyond the last menu item are accepted up to this id.
inline constexpr int kSurfaceCommandLast = 1560;

// One page back (-1) or forward (+1) within 1 to the page count; false when the page stays.
bool StepPage(DiagramView& view, int delta);
// 3 strips per page become 2, anything else 3; the current page stays within the new page
// count and never drops below 1, also for a run without displayed points.
void ToggleStripsPerPage(DiagramView& view);
// The editing state's length scale; back to page 1, and every exceedance gets the page it is
// drawn on at that scale.
void SetLengthScale(DiagramView& view, int scale);
// The length scale of a scale command, 0 for any other id.
int LengthScaleOfCommand(int id);
// The road-surface index of a surface command (0 to 60), -1 for any other id.
int SurfaceIndexOfCommand(int id);

// Enable rules that read the document.
bool HasNewestClick(const CRilvanDoc& doc);
bool HasSecondClick(const CRilvanDoc& doc);
// Header data can be edited for runs read from files that carry it.
bool HasEditableHeaderData(const CRilvanDoc& doc);
// Correction and export work on runs read from "PM01BS02" or "IMEXPORT001" files.
bool HasBinaryRecords(const CRilvanDoc& doc);
