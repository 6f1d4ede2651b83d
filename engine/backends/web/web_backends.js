// The browser halves of the web backends (WebRenderer, WebTextRasterizer,
// WebAudioOutput, WebStorageSettingsBackend), linked into the module with
// --js-library. The canvas is Module.canvas, set by the page.

mergeInto(LibraryManager.library, {
  $VocalinoGl: {
    gl: null,
    program: null,
    buffer: null,
    textures: null,  // id -> WebGL texture, made in init (the library keeps no objects)
    white: null,
    width: 0,
    height: 0,
    attributes: {},
    init: function () {
      var canvas = Module['canvas'];
      if (!canvas) return false;
      // The last frame stays readable (tests compare it) and the page
      // behind never shows through.
      var gl = canvas.getContext('webgl', {
        alpha: false, antialias: false, depth: false, stencil: false,
        premultipliedAlpha: false, preserveDrawingBuffer: true,
      });
      if (!gl) return false;
      var vs = 'attribute vec2 p; attribute vec2 t; attribute vec4 c; uniform vec2 f;' +
        'varying vec2 vt; varying vec4 vc;' +
        'void main() { vt = t; vc = c; gl_Position = vec4(p.x * 2.0 / f.x - 1.0, 1.0 - p.y * 2.0 / f.y, 0.0, 1.0); }';
      // Texels times the corner's tint, as the window's renderer modulates.
      var fs = 'precision mediump float; uniform sampler2D s; varying vec2 vt; varying vec4 vc;' +
        'void main() { gl_FragColor = texture2D(s, vt) * vc; }';
      function shader(type, text) {
        var sh = gl.createShader(type);
        gl.shaderSource(sh, text);
        gl.compileShader(sh);
        return sh;
      }
      var program = gl.createProgram();
      gl.attachShader(program, shader(gl.VERTEX_SHADER, vs));
      gl.attachShader(program, shader(gl.FRAGMENT_SHADER, fs));
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return false;
      gl.useProgram(program);
      VocalinoGl.attributes = {
        p: gl.getAttribLocation(program, 'p'),
        t: gl.getAttribLocation(program, 't'),
        c: gl.getAttribLocation(program, 'c'),
        f: gl.getUniformLocation(program, 'f'),
      };
      VocalinoGl.buffer = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, VocalinoGl.buffer);
      var a = VocalinoGl.attributes;
      gl.enableVertexAttribArray(a.p);
      gl.enableVertexAttribArray(a.t);
      gl.enableVertexAttribArray(a.c);
      gl.vertexAttribPointer(a.p, 2, gl.FLOAT, false, 32, 0);
      gl.vertexAttribPointer(a.t, 2, gl.FLOAT, false, 32, 8);
      gl.vertexAttribPointer(a.c, 4, gl.FLOAT, false, 32, 16);
      gl.uniform1i(gl.getUniformLocation(program, 's'), 0);
      // Straight (not premultiplied) alpha over what is drawn, as SDL blends.
      gl.enable(gl.BLEND);
      gl.blendFuncSeparate(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA, gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
      // Solid colour is a white texel tinted.
      VocalinoGl.white = VocalinoGl.makeTexture(gl, 1, 1, new Uint8Array([255, 255, 255, 255]));
      VocalinoGl.textures = new Map();
      VocalinoGl.gl = gl;
      VocalinoGl.program = program;
      return true;
    },
    makeTexture: function (gl, width, height, pixels) {
      var texture = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, texture);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      return texture;
    },
  },

  vocalino_gl_begin__deps: ['$VocalinoGl'],
  vocalino_gl_begin: function (width, height, r, g, b, a) {
    if (!VocalinoGl.gl && !VocalinoGl.init()) return 0;
    var gl = VocalinoGl.gl;
    var canvas = Module['canvas'];
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    VocalinoGl.width = width;
    VocalinoGl.height = height;
    gl.viewport(0, 0, width, height);
    gl.uniform2f(VocalinoGl.attributes.f, width, height);
    gl.disable(gl.SCISSOR_TEST);
    gl.clearColor(r, g, b, a);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.enable(gl.SCISSOR_TEST);
    if (Module['onFrameDrawn']) Module['onFrameDrawn']();
    return 1;
  },

  vocalino_gl_upload__deps: ['$VocalinoGl'],
  vocalino_gl_upload: function (id, width, height, rgba) {
    var gl = VocalinoGl.gl;
    if (!gl || width <= 0 || height <= 0) return 0;
    var pixels = HEAPU8.subarray(rgba, rgba + width * height * 4);
    var old = VocalinoGl.textures.get(id);
    if (old) gl.deleteTexture(old);
    VocalinoGl.textures.set(id, VocalinoGl.makeTexture(gl, width, height, pixels));
    return 1;
  },

  vocalino_gl_forget__deps: ['$VocalinoGl'],
  vocalino_gl_forget: function (id) {
    if (!VocalinoGl.gl) return;
    var texture = VocalinoGl.textures.get(id);
    if (texture) VocalinoGl.gl.deleteTexture(texture);
    VocalinoGl.textures.delete(id);
  },

  vocalino_gl_draw__deps: ['$VocalinoGl'],
  vocalino_gl_draw: function (textureId, x, y, w, h, corners, count) {
    var gl = VocalinoGl.gl;
    if (!gl || count <= 0) return;
    var texture = textureId ? VocalinoGl.textures.get(textureId) : VocalinoGl.white;
    if (!texture) return;
    // Scissor boxes count from the bottom.
    gl.scissor(x, VocalinoGl.height - y - h, w, h);
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.bufferData(gl.ARRAY_BUFFER, HEAPF32.subarray(corners >> 2, (corners >> 2) + count * 8),
                  gl.STREAM_DRAW);
    gl.drawArrays(gl.TRIANGLES, 0, count);
  },

  $VocalinoText: {
    canvas: null,
    context: null,
    // Characters that the window's font choice sends to the CJK font: when a
    // text holds one, the whole text is drawn in it.
    // (A pattern text: the library keeps no regular-expression literal.)
    han: '[\u3000-\u303F\u3400-\u4DBF\u4E00-\u9FFF\uF900-\uFAFF\uFF00-\uFFEF]',
    hanPattern: null,
  },

  vocalino_text_draw__deps: ['$VocalinoText', 'malloc'],
  vocalino_text_draw: function (textPtr, familiesPtr, bold, italic, pixels, alignment, widthPtr, heightPtr) {
    var text = UTF8ToString(textPtr);
    var families = UTF8ToString(familiesPtr);
    HEAP32[widthPtr >> 2] = 0;
    HEAP32[heightPtr >> 2] = 0;
    if (!VocalinoText.context) {
      VocalinoText.canvas = document.createElement('canvas');
      VocalinoText.context = VocalinoText.canvas.getContext('2d', { willReadFrequently: true });
      if (!VocalinoText.context) return 0;
    }
    if (!VocalinoText.hanPattern) VocalinoText.hanPattern = new RegExp(VocalinoText.han);
    if (VocalinoText.hanPattern.test(text)) {
      families = '"Noto Sans CJK SC", ' + families;
    }
    var font = (italic ? 'italic ' : '') + (bold ? 'bold ' : '') + pixels + 'px ' + families;
    var ctx = VocalinoText.context;
    ctx.font = font;
    var lines = text.split('\n');
    var probe = ctx.measureText('Hg');
    // A line is as high as the font's ascent plus descent, rounded up as the
    // window's text library rounds them.
    var ascent = Math.ceil(probe.fontBoundingBoxAscent);
    var descent = Math.ceil(probe.fontBoundingBoxDescent);
    var lineHeight = ascent + descent;
    var widths = lines.map(function (line) { return Math.ceil(ctx.measureText(line).width); });
    var width = Math.max.apply(null, widths);
    var height = lineHeight * lines.length;
    if (!text.length || width <= 0) {
      HEAP32[heightPtr >> 2] = lineHeight;
      return 0;
    }
    var canvas = VocalinoText.canvas;
    canvas.width = width;
    canvas.height = height;
    ctx.font = font;  // a resized canvas forgets its state
    ctx.clearRect(0, 0, width, height);
    ctx.fillStyle = '#ffffff';
    ctx.textBaseline = 'alphabetic';
    for (var i = 0; i < lines.length; ++i) {
      var x = alignment === 1 ? (width - widths[i]) / 2 : alignment === 2 ? width - widths[i] : 0;
      ctx.fillText(lines[i], Math.round(x), i * lineHeight + ascent);
    }
    var data = ctx.getImageData(0, 0, width, height).data;
    var out = _malloc(data.length);
    if (!out) return 0;
    HEAPU8.set(data, out);
    HEAP32[widthPtr >> 2] = width;
    HEAP32[heightPtr >> 2] = height;
    return out;
  },

  $VocalinoAudio: {
    context: null,
    node: null,
    quietBuffers: 0,
    // Buffers of silence before the context sleeps: about half a second.
    sleepAfter: 40,
  },

  vocalino_audio_open__deps: ['$VocalinoAudio'],
  vocalino_audio_open: function (sampleRate, bufferFrames) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var audio = VocalinoAudio;
    try {
      audio.context = new Context({ sampleRate: sampleRate, latencyHint: 'interactive' });
    } catch (e) {
      return 0;
    }
    var node = audio.context.createScriptProcessor(bufferFrames, 0, 2);
    var sounding = _malloc(4);
    node.onaudioprocess = function (event) {
      var out = event.outputBuffer;
      var frames = out.length;
      var left = out.getChannelData(0);
      var right = out.getChannelData(1);
      var samples = Module['_vocalino_audio_pull'](frames, sounding);
      if (!samples) {
        left.fill(0);
        right.fill(0);
      } else {
        var s = samples >> 1;
        for (var i = 0; i < frames; ++i) {
          left[i] = HEAP16[s + 2 * i] / 32768;
          right[i] = HEAP16[s + 2 * i + 1] / 32768;
        }
        if (Module['onAudioBuffer']) Module['onAudioBuffer'](left, right);
      }
      // Asleep while silent, so an idle page costs nothing.
      if (HEAP32[sounding >> 2]) {
        audio.quietBuffers = 0;
      } else if (++audio.quietBuffers >= audio.sleepAfter && audio.context.state === 'running') {
        audio.context.suspend();
      }
    };
    node.connect(audio.context.destination);
    audio.node = node;
    Module['vocalinoAudio'] = audio;
    return 1;
  },

  vocalino_audio_wake__deps: ['$VocalinoAudio'],
  vocalino_audio_wake: function () {
    var audio = VocalinoAudio;
    audio.quietBuffers = 0;
    // Before the first gesture the browser refuses; the page says when it
    // has had one (Module.audioUnlocked) and resumes the context itself then.
    if (audio.context && audio.context.state !== 'running' && Module['audioUnlocked']) {
      audio.context.resume();
    }
  },

  vocalino_audio_close__deps: ['$VocalinoAudio'],
  vocalino_audio_close: function () {
    var audio = VocalinoAudio;
    if (audio.node) audio.node.disconnect();
    if (audio.context) audio.context.close();
    audio.node = null;
    audio.context = null;
  },

  vocalino_storage_get__deps: ['malloc'],
  vocalino_storage_get: function (keyPtr, statePtr) {
    var value = null;
    try {
      value = window.localStorage.getItem(UTF8ToString(keyPtr));
    } catch (e) {
      HEAP32[statePtr >> 2] = -1;
      return 0;
    }
    HEAP32[statePtr >> 2] = 0;
    if (value === null) return 0;
    var length = lengthBytesUTF8(value) + 1;
    var out = _malloc(length);
    stringToUTF8(value, out, length);
    return out;
  },

  vocalino_storage_set: function (keyPtr, valuePtr) {
    try {
      window.localStorage.setItem(UTF8ToString(keyPtr), UTF8ToString(valuePtr));
      return 1;
    } catch (e) {
      return 0;
    }
  },
});
