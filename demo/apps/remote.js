// The remote's keys as pages of the demo see them. The engine knows no name for the remote's
// Exit key, so it reaches the page as a key without key code and without identifier.
var Remote = {
  LEFT: 37, UP: 38, RIGHT: 39, DOWN: 40, OK: 13,
  isExit: function (event) { return event.keyCode === 0 && !event.keyIdentifier; }
};
