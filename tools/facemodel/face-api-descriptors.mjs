// The reference descriptors for the tests: @vladmandic/face-api's own JavaScript network, on tfjs'
// WebAssembly back end, describes each aligned 150x150 chip (PNG, 8-bit RGB or RGBA), and the descriptors are
// written as JSON. The C++ side must agree with these (tests/faces).
//
//   mkdir /tmp/face-api-node && cd /tmp/face-api-node && npm init -y >/dev/null &&
//   npm install --ignore-scripts --save-exact @vladmandic/face-api@1.7.15 @tensorflow/tfjs@4.22.0 \
//       @tensorflow/tfjs-backend-wasm@4.22.0
//   NODE_PATH=/tmp/face-api-node/node_modules node tools/facemodel/face-api-descriptors.mjs \
//       tests/data/faces/chips tests/data/faces/face-api-descriptors.json
//
// Node, the package and the back end are needed only to make that file again, never by the tests.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

const require = createRequire(path.join(process.env.NODE_PATH || process.cwd(), 'x.js'));
const faceapi = require('@vladmandic/face-api/dist/face-api.node-wasm.js');
const wasm = require('@tensorflow/tfjs-backend-wasm');

// Enough of PNG for the chips: 8-bit RGB or RGBA, not interlaced.
function readPng(file) {
  const buf = fs.readFileSync(file);
  let pos = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const [depth, colour, , , interlace] = data.subarray(8);
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6)) throw new Error(`${file}: unsupported PNG`);
      channels = colour === 2 ? 3 : 4;
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const px = new Uint8Array(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? px[y * stride + x - channels] : 0;
      const b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? px[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * stride + x] = v & 255;
    }
  }
  const rgb = new Int32Array(width * height * 3);
  for (let i = 0; i < width * height; i++) for (let k = 0; k < 3; k++) rgb[i * 3 + k] = px[i * channels + k];
  return { width, height, rgb };
}

async function main() {
  const [chipDir, outFile] = process.argv.slice(2);
  if (!chipDir || !outFile) throw new Error('usage: face-api-descriptors.mjs CHIPDIR OUT.json');
  await faceapi.tf.setBackend('wasm');
  await faceapi.tf.ready();
  const pkgDir = path.dirname(require.resolve('@vladmandic/face-api/package.json'));
  await faceapi.nets.faceRecognitionNet.loadFromDisk(path.join(pkgDir, 'model'));

  const chips = {};
  for (const name of fs.readdirSync(chipDir).filter((n) => n.endsWith('.png')).sort()) {
    const { width, height, rgb } = readPng(path.join(chipDir, name));
    const input = faceapi.tf.tensor3d(rgb, [height, width, 3], 'int32');
    const descriptor = await faceapi.nets.faceRecognitionNet.computeFaceDescriptor(input);
    input.dispose();
    chips[name] = Array.from(descriptor);
  }
  const out = {
    made_by: 'tools/facemodel/face-api-descriptors.mjs',
    package: `@vladmandic/face-api@${require('@vladmandic/face-api/package.json').version}`,
    backend: `${faceapi.tf.getBackend()} @tensorflow/tfjs-backend-wasm@${wasm.version_wasm}`,
    chips,
  };
  fs.writeFileSync(outFile, `${JSON.stringify(out, null, 1)}\n`);
  console.log(`${Object.keys(chips).length} descriptors written to ${outFile}`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
