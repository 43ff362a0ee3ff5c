// A bare WebGL page drawing a scene comparable to Orvanth's flying frame,
// the way a hand-written WebGL program would: everything in buffers made
// once, one small upload a frame (the moving line), and the fewest draws
// (lines, triangles, points). bench/web.js runs it beside the program and
// gives it the program's own counts of vertices a frame, so that both draw
// as much, and the place and size the program's canvas is shown at, so that
// the browser composites as many pixels for both. A benchmark's page, not a
// test.
'use strict';

// The page's text, made to draw `counts` = {lines, triangles, points}
// vertices a frame on a 1024 x 768 canvas with the program's context
// attributes, lit per vertex as the program's shader lights them, the
// canvas shown at `shown` = {x, y, width, height} (CSS px; its own size at
// the top left without). Frames are counted in window.bareFrames.
function barePage(counts, shown = {x: 0, y: 0, width: 1024, height: 768}) {
  return `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="1024" height="768" style="position:absolute;left:${shown.x}px;top:${shown.y}px;width:${shown.width}px;height:${shown.height}px"></canvas>
<script>
const counts = ${JSON.stringify(counts)};
// As the program asks for its context (platform/web/gl_context.cpp).
const gl = document.getElementById('c').getContext('webgl', {alpha: false, depth: true, stencil: false,
    antialias: false, preserveDrawingBuffer: false, failIfMajorPerformanceCaveat: false});
const vs = \`attribute vec3 aPosition; attribute vec3 aNormal;
uniform mat4 uModelView; uniform mat4 uProjection; uniform vec4 uLight;
varying vec4 vColour;
void main() {
  vec4 eye = uModelView * vec4(aPosition, 1.0);
  gl_Position = uProjection * eye;
  gl_PointSize = 5.0;
  vec3 l = normalize(uLight.xyz - eye.xyz);
  float d = max(dot(normalize(aNormal), l), 0.0);
  float s = pow(max(dot(aNormal, normalize(l + vec3(0.0, 0.0, 1.0))), 0.0), 50.0);
  vColour = vec4(clamp(vec3(0.1) + d * vec3(0.9) + s * vec3(1.0), 0.0, 1.0), 1.0);
}\`;
const fs = 'precision mediump float; varying vec4 vColour; void main() { gl_FragColor = vColour; }';
const program = gl.createProgram();
for (const [type, source] of [[gl.VERTEX_SHADER, vs], [gl.FRAGMENT_SHADER, fs]]) {
  const shader = gl.createShader(type);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  gl.attachShader(program, shader);
}
gl.bindAttribLocation(program, 0, 'aPosition');
gl.bindAttribLocation(program, 1, 'aNormal');
gl.linkProgram(program);
gl.useProgram(program);
const where = (name) => gl.getUniformLocation(program, name);

// Lines: a floor grid of that many vertices; triangles: small ones side by
// side in ten lines at the top right, inside the picture as the text
// display's glyphs are and covering about as many pixels (some 9000: each
// about 0.7 pixels, as a glyph's tessellation is slivers); points: one each.
// Position and normal, 6 floats a vertex.
const data = [];
const put = (x, y, z, nx, ny, nz) => data.push(x, y, z, nx, ny, nz);
for (let i = 0; i < counts.lines; i += 2) {
  const t = (i / counts.lines) * 40 - 20;
  if ((i / 2) % 2) { put(t, 20, 0, 0, 0, 1); put(t, -20, 0, 0, 0, 1); }
  else { put(20, t, 0, 0, 0, 1); put(-20, t, 0, 0, 0, 1); }
}
const triangles = counts.triangles - counts.triangles % 3;
// At z = -31 (eye space) the picture reaches y = 12.8 and x = 17.1, and a
// unit is 30 pixels: a line is 8 rows of triangles 1.2 pixels a side, 1.5
// pixels apart.
const perLine = Math.ceil(triangles / 3 / 10);
const columns = Math.ceil(perLine / 8);
for (let i = 0; i < triangles; i += 3) {
  const t = i / 3, k = t % perLine, line = Math.floor(t / perLine);
  const x = 7.5 + (k % columns) * 0.05, y = 12.3 - line * 0.55 - Math.floor(k / columns) * 0.05, z = -1;
  put(x, y, z, 0, 0, 1); put(x + 0.04, y, z, 0, 0, 1); put(x, y + 0.04, z, 0, 0, 1);
}
for (let i = 0; i < Math.max(counts.points, 1); ++i) put(0, 0, 0.1, 0, 0, 1);
const buffer = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(data), gl.STATIC_DRAW);
const moving = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, moving);
gl.bufferData(gl.ARRAY_BUFFER, 2 * 6 * 4, gl.DYNAMIC_DRAW);
gl.enable(gl.DEPTH_TEST);
gl.clearColor(0, 0, 0, 1);
const f = 1 / Math.tan(Math.PI / 8), near = 0.1, far = 100;
gl.uniformMatrix4fv(where('uProjection'), false,
    [f * 768 / 1024, 0, 0, 0, 0, f, 0, 0, 0, 0, -(far + near) / (far - near), -1, 0, 0, -2 * far * near / (far - near), 0]);
gl.uniform4fv(where('uLight'), [5, 5, 10, 1]);
const line = new Float32Array(12);
window.bareFrames = 0;
const frame = (now) => {
  const t = now / 1000;
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  gl.uniformMatrix4fv(where('uModelView'), false, [1, 0, 0, 0, 0, 0.5, -0.87, 0, 0, 0.87, 0.5, 0, 0, 0, -50, 1]);
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 24, 0);
  gl.vertexAttribPointer(1, 3, gl.FLOAT, false, 24, 12);
  gl.enableVertexAttribArray(0);
  gl.enableVertexAttribArray(1);
  gl.drawArrays(gl.LINES, 0, counts.lines);
  gl.uniformMatrix4fv(where('uModelView'), false, [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -30, 1]);
  gl.drawArrays(gl.TRIANGLES, counts.lines, triangles);
  gl.drawArrays(gl.POINTS, counts.lines + triangles, Math.max(counts.points, 1));
  // The moving line, sent again every frame as the program's is.
  line.set([Math.sin(t), 0, 1, 0, 0, 1, Math.sin(t) + 1, 1, 2, 0, 0, 1]);
  gl.bindBuffer(gl.ARRAY_BUFFER, moving);
  gl.bufferSubData(gl.ARRAY_BUFFER, 0, line);
  gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 24, 0);
  gl.vertexAttribPointer(1, 3, gl.FLOAT, false, 24, 12);
  gl.drawArrays(gl.LINES, 0, 2);
  window.bareFrames++;
  requestAnimationFrame(frame);
};
requestAnimationFrame(frame);
</script></body></html>`;
}

// Counts the vertices each kind of draw of the page takes, frame by frame
// (a frame ends where the next animation frame is asked for); run in the
// page before it loads.
function countVertices() {
  const kinds = {0: 'points', 1: 'lines', 2: 'lines', 3: 'lines', 4: 'triangles', 5: 'triangles', 6: 'triangles'};
  const now = {points: 0, lines: 0, triangles: 0};
  window.frameVertices = [];
  const proto = WebGLRenderingContext.prototype;
  const drawArrays = proto.drawArrays;
  proto.drawArrays = function (mode, first, count) {
    now[kinds[mode]] += count;
    return drawArrays.call(this, mode, first, count);
  };
  const drawElements = proto.drawElements;
  proto.drawElements = function (mode, count, type, offset) {
    now[kinds[mode]] += count;
    return drawElements.call(this, mode, count, type, offset);
  };
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    window.frameVertices.push({...now});
    for (const k of Object.keys(now)) now[k] = 0;
    return request(callback);
  };
}

module.exports = {barePage, countVertices};
