#pragma once
// The message boxes of a batch program whose answer the host reads from files. A box
// waits for a click, and a host that stops the program for not ending in time stops it
// there: held back until the answer is in place, the boxes only inform, and a run that
// no one attended never leaves the files saying what it did not decide.
#include <QString>

namespace zav::lote {

// Shows the box (its answer is not asked: every box here has the OK button alone), or
// keeps it while boxes are held back.
void Avisa(const QString& texto, int estilo, const QString& titulo);

// From now on Avisa keeps its boxes.
void RetieneAvisos();

// Shows the boxes kept, in the order they were given, and holds none back from then on.
void MuestraAvisos();

} // namespace zav::lote
