#pragma once
// Controls that assistive technologies cannot read through Qt's own interfaces bring theirs: the
// string grid is a table of cells. The application object installs them once, before any window.
void InstallAccessibleControls();
