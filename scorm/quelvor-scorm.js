// The game's side of a SCORM 1.2 package: it tells the classroom the game started and ended.
//
// When the student leaves the game, the virtual classroom hears how long they spent and
// that they completed it. The engine reports no score, so none is recorded. Without a
// classroom around the page (a web host, the preview) it does nothing, so the same page
// plays anywhere.
(function () {
  "use strict";

  // The classroom's runtime object: in this window or one of the frames around it, else in
  // the window that opened this one, as SCORM 1.2 has the content look for it.
  function findIn(win) {
    for (var depth = 0; win && depth < 16; depth++) {
      try {
        if (win.API) return win.API;
      } catch (e) {
        return null; // a frame of another origin: no runtime of ours beyond it
      }
      if (!win.parent || win.parent === win) break;
      win = win.parent;
    }
    return null;
  }

  var api = findIn(window);
  if (!api && window.opener) api = findIn(window.opener);
  if (!api) return;

  if (String(api.LMSInitialize("")) !== "true") return;
  var started = Date.now();
  var status = String(api.LMSGetValue("cmi.core.lesson_status"));
  if (status === "not attempted" || status === "") api.LMSSetValue("cmi.core.lesson_status", "incomplete");

  // CMITimespan: HHHH:MM:SS.SS.
  function timespan(milliseconds) {
    var centiseconds = Math.floor(milliseconds / 10);
    var hours = Math.floor(centiseconds / 360000);
    var minutes = Math.floor((centiseconds % 360000) / 6000);
    var seconds = (centiseconds % 6000) / 100;
    function two(n) { return (n < 10 ? "0" : "") + n; }
    return (hours < 1000 ? ("000" + hours).slice(-4) : "9999") + ":" + two(minutes) + ":" +
      (seconds < 10 ? "0" : "") + seconds.toFixed(2);
  }

  var finished = false;
  function finish() {
    if (finished) return;
    finished = true;
    api.LMSSetValue("cmi.core.session_time", timespan(Date.now() - started));
    api.LMSSetValue("cmi.core.lesson_status", "completed");
    api.LMSCommit("");
    api.LMSFinish("");
  }
  // pagehide, not unload, which browsers are dropping; it comes when the student leaves the
  // game however they leave it (another page, the frame closed, the tab closed).
  window.addEventListener("pagehide", finish);
})();
