// The portal's tiles: arrows move between them, OK starts the tile's application through the
// launcher's extension object, which hides this page while the application runs.
(function () {
  var COLUMNS = 4;
  var tiles = Array.prototype.slice.call(document.querySelectorAll("a.tile"));
  var FOCUS_KEY = "portal.focus";

  var current = -1;

  function focusTile(index) {
    index = Math.max(0, Math.min(tiles.length - 1, index));
    if (current >= 0)
      tiles[current].classList.remove("focused");
    current = index;
    tiles[current].classList.add("focused");
    tiles[current].focus();
    try { sessionStorage.setItem(FOCUS_KEY, String(index)); } catch (e) { /* storage off: no memory */ }
  }

  function remembered() {
    try { return parseInt(sessionStorage.getItem(FOCUS_KEY), 10) || 0; } catch (e) { return 0; }
  }

  var MOVES = { 37: -1, 39: +1, 38: -COLUMNS, 40: +COLUMNS }; // left, right, up, down
  var OK = 13;

  function open(index, event) {
    focusTile(index);
    if (!window.orlixExt) {
      document.getElementById("notice").textContent = "Opened outside YVKLauncher: following the link.";
      return; // a plain browser follows the link instead
    }
    event.preventDefault();
    orlixExt.launchApp(tiles[index].getAttribute("data-app"), "");
  }

  // Keys are handled here, not by the engine's focus, which an inactive window does not move.
  document.addEventListener("keydown", function (event) {
    if (document.documentElement.classList.contains("hidden"))
      return; // an unseen portal starts nothing
    if (event.keyCode === OK) {
      open(current, event);
    } else if (event.keyCode in MOVES) {
      var to = current + MOVES[event.keyCode];
      if (to >= 0 && to < tiles.length)
        focusTile(to);
      event.preventDefault();
    }
  });

  tiles.forEach(function (tile, index) {
    tile.addEventListener("click", function (event) { open(index, event); });
  });

  function two(n) { return (n < 10 ? "0" : "") + n; }
  function tick() {
    var now = new Date();
    document.getElementById("clock").textContent = two(now.getHours()) + ":" + two(now.getMinutes());
    document.getElementById("date").textContent = now.toDateString();
  }
  tick();
  setInterval(tick, 10000);

  focusTile(remembered());
})();
