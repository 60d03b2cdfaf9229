#pragma once

// The system's error number of the last failed call (errno), for file error messages.
// ClearSystemError before the call makes a failure without a number read as 0.
long LastSystemError();
void ClearSystemError();
