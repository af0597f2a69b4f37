#pragma once
// The shell's answers to the field (FieldShell): the current profile's statistics, the
// achievements, the state manager's release queue and the blur renderer's strength, each read
// from its singleton at the time of the question. The profile, the achievements, the state
// manager and the blur renderer install it when they are built, so the field reaches whichever
// of them exists without naming any.
void installFieldShell();
