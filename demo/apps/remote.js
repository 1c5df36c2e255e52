// The remote's keys as pages of the demo see them: the codes TV applications expect.
var Remote = {
  LEFT: 37, UP: 38, RIGHT: 39, DOWN: 40, OK: 13, EXIT: 27, BACK: 461,
  RED: 403, GREEN: 404, YELLOW: 405, BLUE: 406,
  isExit: function (event) { return event.keyCode === Remote.EXIT; }
};
