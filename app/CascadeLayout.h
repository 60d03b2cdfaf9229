#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where run windows go in the workspace: each one a step lower and further right than the one
// before, all of them inside the workspace and as large as that leaves room for.
namespace CascadeLayout {

// How many steps down the cascade goes before it starts again at the top left.
int StepsIn(QSize area, int step);
// The count windows of the cascade command, in order; every one the same size.
QList<QRect> Arrange(QSize area, int count, int step);
// A new window that follows index windows: large, on the next step of the cascade.
QRect NewWindow(QSize area, int index, int step);

}  // namespace CascadeLayout
