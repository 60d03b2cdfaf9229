#pragma once

// A window on a document. The document tells all its windows when a change made through any
// one of them should show.
class DocumentView {
 public:
  virtual ~DocumentView() = default;
  virtual void OnUpdate() = 0;
};
