// poll() for the Node.js build of the batch test. Node's own descriptors (NODERAWFS)
// carry none of the stream operations that emscripten's poll() looks up, so it
// fails on them; here an open descriptor is ready for what is asked, as a file always
// is, and a closed one is invalid.
mergeInto(LibraryManager.library, {
  __syscall_poll: function(fds, nfds, timeout) {
    var POLLIN = 1, POLLOUT = 4, POLLNVAL = 32;
    var ready = 0;
    for (var i = 0; i < nfds; i++) {
      var pollfd = fds + 8 * i;
      var events = HEAP16[(pollfd + 4) >> 1];
      var mask = FS.getStream(HEAP32[pollfd >> 2]) ? events & (POLLIN | POLLOUT) : POLLNVAL;
      if (mask) ready++;
      HEAP16[(pollfd + 6) >> 1] = mask;
    }
    return ready;
  },
});
