// Keeps a layer library non-empty while it is being written.
