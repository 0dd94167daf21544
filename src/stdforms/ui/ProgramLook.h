#pragma once

// The program's look on every desktop: the Fusion style, DejaVu Sans (it has every Turkish
// letter), Turkish dates and numbers in editors, and Qt's own texts in Turkish.
void ApplyProgramLook();
