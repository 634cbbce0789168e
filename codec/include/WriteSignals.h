#pragma once
// A write to a pipe whose reader has gone, or past the process's file-size limit, raises SIGPIPE
// or SIGXFSZ, whose default action ends the process. A program that wants the codec's EInOutError
// instead ("I/O error 32", "Disk full") calls this when it starts.

// Sets SIGPIPE and SIGXFSZ to be ignored for the whole process, so that such writes fail with
// their EInOutError instead of ending it.
void IgnoreWriteSignals();
