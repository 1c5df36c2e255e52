// The launcher reloads the portal with "?visible=false" while an application it started runs,
// and without the query when the viewer comes back: the portal then hides or shows its window.
(function () {
  var hidden = /[?&]visible=false(&|$)/.test(location.search);
  if (hidden)
    document.documentElement.className = "hidden";
  if (window.orlixExt) {
    if (hidden)
      orlixExt.hide();
    else
      orlixExt.show();
  }
})();
