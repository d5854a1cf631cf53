// Screen text never asks for the bold face: `node --test scripts/`.
//
// Tajawal Bold draws the dot of i and j and the point of "!" onto the stem at
// most sizes ("i5" reads "I5", "Danger!" reads "DangerI"), so strong text on
// screen is Tajawal Medium. The theme's style sheet is held to that by the
// widget tests; this check catches the style sheets and fonts that single
// parts set for themselves.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');

// Parts whose bold text holds no i, j or "!", each with the number of places.
const allowed = new Map([
  ['src/history/ui/comparison_page.cpp', 2], // the grade letters and the signed score change, 22 px and up
  ['src/history/ui/history_parts.cpp', 1], // the grade badge's letters
  ['src/hwtest/ui/tests_hub_page.cpp', 1], // "⚠" and a count
  ['src/network/ui/wifi_section.cpp', 1], // a revealed key, drawn in the monospace face, not Tajawal
]);

export function boldPlaces(text) {
  const places = [];
  const patterns = [
    /font-weight:\s*(bold|bolder|[6-9]00)\b/g,
    /\bsetBold\(\s*true\s*\)/g,
    /QFont::(DemiBold|Bold|ExtraBold|Black)\b/g,
  ];
  text.split('\n').forEach((line, index) => {
    if (/^\s*\/\//.test(line)) {
      return;
    }
    for (const pattern of patterns) {
      pattern.lastIndex = 0;
      if (pattern.test(line)) {
        places.push(index + 1);
        break;
      }
    }
  });
  return places;
}

function screenSources(folder, found = []) {
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) {
      screenSources(path, found);
    } else if (/\.(cpp|h)$/.test(entry.name) && !/_test(_support)?\.(cpp|h)$/.test(entry.name) && /[/\\]ui[/\\]/.test(path)) {
      found.push(path);
    }
  }
  return found;
}

test('the finder names every way of asking for the bold face, and nothing else', () => {
  const cases = [
    ['label->setStyleSheet("color: red; font-weight: 700;");', 1],
    ['label->setStyleSheet("font-weight:600");', 1],
    ['"font-weight: bold;"', 1],
    ['font.setBold(true);', 1],
    ['font.setWeight(ok ? QFont::Bold : QFont::Normal);', 1],
    ['font.setWeight(QFont::DemiBold);', 1],
    ['"font-weight: 500;"', 0],
    ['font.setBold(false);', 0],
    ['font.setWeight(QFont::Medium);', 0],
    ['// drawn in QFont::Bold once', 0],
  ];
  for (const [line, count] of cases) {
    assert.equal(boldPlaces(line).length, count, line);
  }
});

test('no screen part draws its text in the bold face', () => {
  const sources = screenSources(join(root, 'src'));
  assert.ok(sources.length > 50, `only ${sources.length} screen sources found`);
  const unexpected = [];
  const seen = new Map();
  for (const path of sources) {
    const name = relative(root, path).split('\\').join('/');
    const places = boldPlaces(readFileSync(path, 'utf8'));
    if (places.length === 0) {
      continue;
    }
    seen.set(name, places.length);
    if (allowed.get(name) !== places.length) {
      unexpected.push(`${name}: lines ${places.join(', ')}`);
    }
  }
  assert.deepEqual(unexpected, [], 'bold screen text (use font-weight 500, QFont::Medium or a text style)');
  for (const [name, count] of allowed) {
    assert.equal(seen.get(name), count, `${name} no longer has its ${count} allowed places: update the list`);
  }
});
