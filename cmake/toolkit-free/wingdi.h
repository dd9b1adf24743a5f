// The rules and the shared window code are written for every front end;
// the Windows API belongs to the Windows front end alone.
#error "no Windows headers here"
