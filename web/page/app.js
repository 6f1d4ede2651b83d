// The page's host: starts the app in the canvas once the fonts are in,
// turns touches, the mouse and the keyboard into the app's input, paces the
// frame loop (no animation frames while nothing moves), answers the app's
// platform calls (its "Java side") and keeps the page working offline.
'use strict';

(function () {
  var params = new URLSearchParams(location.search);
  var canvas = document.getElementById('screen');
  var toast = document.getElementById('toast');
  var resting = document.getElementById('resting');
  var reader = document.getElementById('display');
  var BACK_SECONDS = 2;

  // What tests and the figures read; nothing here changes the app.
  var page = {
    ready: null,
    framesDrawn: 0,
    firstFrameAt: 0,
    plays: [],
    module: null,
    exited: false,
    toasts: [],
  };
  window.vocalino = page;

  function fixedFrame() {
    var m = /^(\d{2,5})x(\d{2,5})$/.exec(params.get('frame') || '');
    return m ? { width: +m[1], height: +m[2] } : null;
  }

  // The frame in device pixels: the viewport's on a phone held upright, or
  // one given for tests. The calculator is drawn upright only, so a wider
  // viewport (a desktop window, a phone on its side) gets the window's
  // upright 2:3 frame at its full height, with borders beside it; an
  // upright tablet keeps its own (the 4:3 rows of the resolution table).
  function frameSize() {
    var fixed = fixedFrame();
    if (fixed) return fixed;
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(1, Math.round(window.innerWidth * ratio));
    var height = Math.max(1, Math.round(window.innerHeight * ratio));
    if (width > height) width = Math.max(1, Math.round(height * 2 / 3));
    return { width: width, height: height };
  }

  // --- the frame loop, run only while something moves ---------------------
  var scheduled = false;
  var timer = 0;
  var lastFrame = 0;
  var expected = 0;
  var M = null;

  // Tests may run the frame loop on virtual time instead (?clock=manual):
  // page.advance(seconds) runs whole frames of 1/60 s, as the desktop's
  // headless commands do, and nothing runs by itself.
  var manualClock = params.get('clock') === 'manual';

  function requestFrame() {
    if (scheduled || !M || manualClock) return;
    scheduled = true;
    if (timer) clearTimeout(timer);
    timer = 0;
    requestAnimationFrame(runFrame);
  }

  function runFrame(now) {
    scheduled = false;
    var elapsed = lastFrame ? (now - lastFrame) / 1000 : 0;
    lastFrame = now;
    // A wake-up for a timer moves time by what passed; after a long idle
    // (no frames at all) the first frame moves it by one frame's worth.
    var dt = Math.min(elapsed, expected + 0.25);
    var wait = M._vocalino_web_frame(dt);
    if (wait === 0) {
      expected = 0;
      requestFrame();
    } else if (wait > 0) {
      expected = wait;
      timer = setTimeout(requestFrame, Math.max(1, wait * 1000));
    } else {
      expected = 0;
    }
  }

  // --- audio: browsers start sound only after a gesture --------------------
  function unlockAudio() {
    if (!M) return;
    M.audioUnlocked = true;
    var audio = M.vocalinoAudio;
    if (audio && audio.context && audio.context.state !== 'running') audio.context.resume();
  }

  // --- touches and the mouse ------------------------------------------------
  // Client pixels to frame pixels, through the canvas's letterboxed content.
  function toFrame(event) {
    var rect = canvas.getBoundingClientRect();
    var scale = Math.min(rect.width / canvas.width, rect.height / canvas.height);
    var left = rect.left + (rect.width - canvas.width * scale) / 2;
    var top = rect.top + (rect.height - canvas.height * scale) / 2;
    return { x: (event.clientX - left) / scale, y: (event.clientY - top) / scale };
  }

  var PHASE = { down: 0, move: 1, up: 2, cancel: 3 };
  var pointers = new Set();

  function onPointer(phase) {
    return function (event) {
      if (!M || page.exited) return;
      if (phase === PHASE.down) {
        if (event.button !== 0) return;
        unlockAudio();
        pointers.add(event.pointerId);
        canvas.setPointerCapture(event.pointerId);
        canvas.focus();
      } else if (!pointers.has(event.pointerId)) {
        return;
      }
      if (phase === PHASE.up || phase === PHASE.cancel) {
        unlockAudio();
        pointers.delete(event.pointerId);
      }
      var at = toFrame(event);
      M._vocalino_web_touch(phase, event.pointerId, at.x, at.y);
      event.preventDefault();
      requestFrame();
    };
  }

  // --- the keyboard: the window's key map, from the one key table ----------
  // Browser key names to the names the key table gives the window's keys.
  var KEY_NAMES = {
    Enter: 'Return', Escape: 'Escape', Backspace: 'Backspace', Delete: 'Delete',
    ' ': 'Space', Tab: 'Tab', Insert: 'Insert',
  };

  function keyName(event) {
    var name;
    if (event.code === 'NumpadEnter') {
      name = 'Keypad Enter';
    } else if (KEY_NAMES[event.key]) {
      name = KEY_NAMES[event.key];
    } else if (/^F\d{1,2}$/.test(event.key)) {
      name = event.key;
    } else if (event.key.length === 1) {
      name = event.key.toUpperCase();
    } else {
      name = event.key;
    }
    // As the window names them: "Ctrl+" first, else "Shift+" (which only
    // Shift+Insert means anything with).
    return (event.ctrlKey ? 'Ctrl+' : event.shiftKey ? 'Shift+' : '') + name;
  }

  function onKey(down) {
    return function (event) {
      if (!M || page.exited || event.altKey || event.metaKey) return;
      if (down) unlockAudio();
      var character = !event.ctrlKey && event.key.length === 1 ? event.key.codePointAt(0) : 0;
      var handled = M.ccall('vocalino_web_key', 'number',
        ['number', 'string', 'string', 'number', 'number'],
        [down ? 1 : 0, event.code || event.key, keyName(event), character, event.repeat ? 1 : 0]);
      if (handled) {
        event.preventDefault();
        requestFrame();
      }
    };
  }

  // --- the clipboard: the window's rules, the browser's own copy and paste --
  // The copy and paste keys (Ctrl+C, Ctrl+Insert, Ctrl+V, Shift+Insert, and
  // the platform's own) are left to the browser, whose copy and paste
  // events are the way to the clipboard it gives without asking; what they
  // mean is the app's.
  function onCopy(event) {
    if (!M || page.exited) return;
    var at = M._vocalino_web_copy();
    if (!at) return;  // a panel is shown: the browser's own copy
    var text = M.UTF8ToString(at);
    // No number (the error state): the app shows its refusal, and the
    // clipboard keeps what it held.
    if (text && event.clipboardData) {
      event.clipboardData.setData('text/plain', text);
      event.preventDefault();
    }
    requestFrame();
  }

  function onPaste(event) {
    if (!M || page.exited) return;
    unlockAudio();
    var text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    // On the heap, not the stack ccall would use: a pasted text may be long.
    var size = M.lengthBytesUTF8(text) + 1;
    var at = M._malloc(size);
    if (!at) return;
    M.stringToUTF8(text, at, size);
    var taken = M._vocalino_web_paste(at);
    M._free(at);
    if (taken) {
      event.preventDefault();
      requestFrame();
    }
  }

  // --- the back key: Esc, and the browser's back gesture ------------------
  function back() {
    if (!M || page.exited) return;
    M._vocalino_web_back();
    requestFrame();
  }

  function armBackGesture() {
    // One entry of our own, so the browser's back comes to the app first.
    if (!history.state || !history.state.vocalino) history.pushState({ vocalino: true }, '');
  }

  window.addEventListener('popstate', function () {
    if (page.exited) return;  // after the exit flow, back leaves as usual
    back();
    if (!page.exited) armBackGesture();
  });

  // --- the app's platform calls ("Java side") ------------------------------
  var lastBackToast = -Infinity;
  var toastTimer = 0;

  function showToast(text) {
    page.toasts.push(text);
    toast.textContent = text;
    toast.hidden = false;
    if (toastTimer) clearTimeout(toastTimer);
    toastTimer = setTimeout(function () { toast.hidden = true; }, BACK_SECONDS * 1000);
  }

  // The page's resting state: the app in the background, nothing running,
  // and a way back in. Nothing the user did not open is closed.
  function exitToRest() {
    page.exited = true;
    toast.hidden = true;
    M._vocalino_web_background(1);
    canvas.hidden = true;
    resting.hidden = false;
  }

  function reopen() {
    if (!page.exited) return;
    page.exited = false;
    resting.hidden = true;
    canvas.hidden = false;
    lastBackToast = -Infinity;
    armBackGesture();
    M._vocalino_web_background(0);
    lastFrame = 0;
    requestFrame();
    canvas.focus();
  }
  document.getElementById('reopen').addEventListener('click', reopen);
  // The resting screen in the app's languages.
  if (/^zh/i.test(params.get('lang') || navigator.language || '')) {
    document.getElementById('reopen').textContent = '打开';
    document.documentElement.lang = 'zh';
  }

  var app = { name: 'Vocalino', packageName: 'org.vocalino.calculator', version: '' };

  // Frame pixels per CSS pixel: the page's "density".
  function density() {
    var rect = canvas.getBoundingClientRect();
    var scale = Math.min(rect.width / canvas.width, rect.height / canvas.height);
    return scale > 0 ? 1 / scale : window.devicePixelRatio || 1;
  }

  // By class path and method name, as the app looks them up.
  var javaSide = {
    'kp/KpCCUtility/KpCCUtility': {
      getAppName: function () { return app.name; },
      getAppPackageName: function () { return app.packageName; },
      getAppVersionName: function () { return app.version; },
      // The back key's flow: a toast first, the exit on a second press
      // within two seconds.
      exitAndroid: function (message) {
        var now = performance.now() / 1000;
        if (now - lastBackToast <= BACK_SECONDS) {
          exitToRest();
          return;
        }
        lastBackToast = now;
        showToast(message);
      },
      openUrl: function (url) {
        // Only web addresses, in a tab of their own.
        if (/^https?:\/\//i.test(url)) window.open(url, '_blank', 'noopener');
      },
      sendEmail: function (recipients, subject, body) {
        var to = recipients.map(encodeURIComponent).join(',');
        window.open('mailto:' + to + '?subject=' + encodeURIComponent(subject) +
          '&body=' + encodeURIComponent(body), '_blank', 'noopener');
      },
      openAndroidAppOrStore: function () {},  // no app store in a browser
      vibrate: function (duration) {
        if (navigator.vibrate) navigator.vibrate(Math.max(0, Math.round(duration * 1000)));
      },
    },
    'kp/AdWrapper/AdWrapper': {
      jniDip2Px: function (dip) { return dip * density(); },
      jniPx2Dip: function (px) { return px / density(); },
      // No ad network on the page: the request is answered "none", and the
      // banner's place stays empty, as on the desktop.
      jniAdmobRequest: function () {
        M._Java_kp_AdWrapper_AdWrapper_jniHandleAdmobRequestCallback(0, 0, 0);
      },
      jniAdmobStop: function () {},
    },
  };
  page.javaSide = javaSide;

  // --- start -----------------------------------------------------------------
  function loadFonts() {
    // Every face the stylesheet names, before the first text is drawn:
    // canvas text never waits for a font.
    var faces = [];
    document.fonts.forEach(function (face) { faces.push(face.load().catch(function () {})); });
    return Promise.all(faces).then(function () { return document.fonts.ready; });
  }

  function registerWorker() {
    if (!('serviceWorker' in navigator) || params.get('sw') === '0') return;
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('vocalino: offline use is not available: ' + error);
    });
  }

  function start() {
    var frame = frameSize();
    canvas.width = frame.width;
    canvas.height = frame.height;
    return Promise.all([
      loadFonts(),
      createVocalino({
        canvas: canvas,
        onFrameDrawn: function () {
          page.framesDrawn += 1;
          if (!page.firstFrameAt) {
            page.firstFrameAt = performance.now();
            performance.mark('vocalino-first-frame');
          }
        },
        onSoundPlayed: function (file, time) {
          page.plays.push({ file: file, time: time, at: performance.now() });
        },
        javaSide: javaSide,
        onDisplayChanged: function (json) {
          var d = JSON.parse(json);
          // What a screen reader announces: the number, then the line.
          reader.textContent = d.number + (d.line.trim() ? ' ' + d.line.trim() : '');
        },
      }),
    ]).then(function (results) {
      M = results[1];
      page.module = M;
      app.version = M.ccall('vocalino_web_version', 'string', [], []);
      var language = params.get('lang') || '';
      if (!M.ccall('vocalino_web_start', 'number', ['number', 'number', 'string'],
        [frame.width, frame.height, language])) {
        throw new Error('the app did not start');
      }
      canvas.addEventListener('pointerdown', onPointer(PHASE.down));
      canvas.addEventListener('pointermove', onPointer(PHASE.move));
      canvas.addEventListener('pointerup', onPointer(PHASE.up));
      canvas.addEventListener('pointercancel', onPointer(PHASE.cancel));
      canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
      window.addEventListener('keydown', onKey(true));
      window.addEventListener('keyup', onKey(false));
      document.addEventListener('copy', onCopy);
      document.addEventListener('paste', onPaste);
      window.addEventListener('touchend', unlockAudio, { passive: true });
      window.addEventListener('resize', function () {
        if (fixedFrame()) return;
        var size = frameSize();
        canvas.width = size.width;
        canvas.height = size.height;
        M._vocalino_web_resize(size.width, size.height);
        requestFrame();
      });
      document.addEventListener('visibilitychange', function () {
        if (page.exited) return;
        M._vocalino_web_background(document.hidden ? 1 : 0);
        if (!document.hidden) {
          lastFrame = 0;
          requestFrame();
        }
      });
      armBackGesture();
      canvas.focus();
      requestFrame();
    });
  }

  page.ready = start().catch(function (error) {
    console.error('vocalino: ' + error);
    document.body.setAttribute('data-error', String(error));
    throw error;
  });
  page.requestFrame = function () { requestFrame(); };
  page.advance = function (seconds) {
    var frames = Math.max(1, Math.round(seconds * 60));
    for (var i = 0; i < frames; ++i) M._vocalino_web_frame(1 / 60);
  };
  // The display's texts and settings, as the host surface reports them.
  page.display = function () {
    return JSON.parse(M.ccall('vocalino_web_display', 'string', [], []));
  };
  registerWorker();
})();
