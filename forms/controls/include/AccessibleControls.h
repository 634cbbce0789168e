#pragma once
// Controls that assistive technologies cannot read, or would change unchecked, through Qt's own
// interfaces bring theirs: the string grid is a table of cells, and an edit refuses changes while
// it refuses the user's. The application object installs them once, before any window.
void InstallAccessibleControls();
