// The open-file dialog's picture: where each part lies in a window of a given size, how the
// model is drawn there, and what a click at a point means.
#pragma once

#include "canvas.h"
#include "file_dialog_model.h"

struct FileDialogLayout {
    CRect folderLine, pathField, list, scrollBar, status, openButton, cancelButton;
    int rowHeight = 0;
    int visibleRows() const;
};

inline constexpr int kFileDialogWidth = 560;
inline constexpr int kFileDialogHeight = 420;
inline constexpr int kFileDialogMinWidth = 320;
inline constexpr int kFileDialogMinHeight = 200;

FileDialogLayout layoutFileDialog(int width, int height);
void drawFileDialog(const FileDialogModel& model, const FileDialogLayout& layout, Canvas& canvas);

struct FileDialogHit {
    enum Kind { Nothing, Row, ScrollBar, Open, Cancel } kind = Nothing;
    int row = -1;          // Row: the row index in the model
    double fraction = 0.0; // ScrollBar: where along the bar, 0 top to 1 bottom
};
FileDialogHit hitFileDialog(const FileDialogModel& model, const FileDialogLayout& layout, CPoint where);
