#pragma once
// The vector registers' upper halves after Qt's code. Qt 6.4 hashes strings
// with 256-bit instructions on processors that have them (VAES) and returns
// without clearing the registers' upper halves. Until something clears them,
// every SSE instruction of code built for plain x86-64 waits on them: the
// engine ran its rules 1.5 to 1.7 times slower inside the windows than
// without them. The Qt layer clears them where it hands control to the
// engine.

namespace orvek::qt {

// Marks the upper halves of the vector registers unused (vzeroupper) on a
// processor with AVX; nothing elsewhere.
void Vektorregister_freigeben();

}  // namespace orvek::qt
