// Reads the JUnit files CTest wrote (`ctest --output-junit`) and prints what
// the summary of scripts/test.sh needs: every test that failed or was skipped,
// with the reason a skip gave, and the counts. A test program that CTest runs
// as one entry (the Wine tests) can skip some of its cases while passing: its
// output is read for GoogleTest's skip lines too, so no skip is counted as a pass.
//
//   node scripts/test_summary.mjs LABEL=FILE.xml [LABEL=FILE.xml ...]
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const entities = { lt: '<', gt: '>', amp: '&', quot: '"', apos: "'" };

function decode(text) {
  return text.replace(/&(#x[0-9a-fA-F]+|#[0-9]+|[a-z]+);/g, (whole, name) => {
    if (name.startsWith('#x')) return String.fromCodePoint(parseInt(name.slice(2), 16));
    if (name.startsWith('#')) return String.fromCodePoint(parseInt(name.slice(1), 10));
    return entities[name] ?? whole;
  });
}

function attribute(tag, name) {
  const found = tag.match(new RegExp(`\\s${name}="([^"]*)"`));
  return found ? decode(found[1]) : '';
}

// The test cases of one JUnit file: name, status, the skip message and the output.
function readCases(xml) {
  const cases = [];
  for (const match of xml.matchAll(/<testcase\b([^>]*?)(\/>|>([\s\S]*?)<\/testcase>)/g)) {
    const body = match[3] ?? '';
    const skipped = body.match(/<skipped\b([^>]*)\/?>/);
    const failure = body.match(/<failure\b([^>]*)\/?>/);
    const output = body.match(/<system-out>([\s\S]*?)<\/system-out>/);
    cases.push({
      name: attribute(match[1], 'name'),
      status: attribute(match[1], 'status'),
      skipMessage: skipped ? attribute(skipped[1], 'message') : null,
      failureMessage: failure ? attribute(failure[1], 'message') : null,
      output: output ? decode(output[1]) : '',
    });
  }
  return cases;
}

// GoogleTest prints "file:line: Skipped", the reason, then "[  SKIPPED ] Suite.Case (n ms)".
function skippedGoogleTests(output) {
  const found = [];
  const lines = output.split('\n');
  let reason = [];
  let collecting = false;
  for (const line of lines) {
    const done = line.match(/^\[ {2}SKIPPED \] (\S+) \(\d+ ms\)/);
    if (done) {
      found.push({ name: done[1], reason: reason.join(' ').trim() });
      reason = [];
      collecting = false;
    } else if (/^\[ RUN {6}\]/.test(line)) {
      reason = [];
      collecting = false;
    } else if (/: Skipped$/.test(line)) {
      collecting = true;
    } else if (collecting && line.trim() !== '') {
      reason.push(line.trim());
    }
  }
  return found;
}

function firstLine(text) {
  return text.split('\n').map((line) => line.trim()).find((line) => line !== '') ?? '';
}

// One line per failed or skipped test and the counts, for every file given.
export function summarise(files) {
  const lines = [];
  let passed = 0;
  let failed = 0;
  let skipped = 0;
  for (const { label, xml } of files) {
    for (const test of readCases(xml)) {
      const notRun = test.status === 'notrun' || test.status === 'disabled';
      const skipRule = test.skipMessage === 'SKIP_REGULAR_EXPRESSION_MATCHED' || test.status === 'disabled';
      if (test.status === 'fail' || (notRun && !skipRule)) {
        failed += 1;
        const why = test.failureMessage || test.skipMessage || firstLine(test.output);
        lines.push(`FAIL     ${label}: ${test.name}${why ? ` (${why})` : ''}`);
        continue;
      }
      const inner = skippedGoogleTests(test.output);
      if (notRun) {
        skipped += 1;
        const reason = test.status === 'disabled' ? 'disabled'
          : inner.length > 0 ? inner[0].reason : firstLine(test.output);
        lines.push(`SKIPPED  ${label}: ${test.name} (${reason || 'no reason given'})`);
        continue;
      }
      passed += 1;
      for (const { name, reason } of inner) {
        skipped += 1;
        lines.push(`SKIPPED  ${label}: ${test.name} ${name} (${reason || 'no reason given'})`);
      }
    }
  }
  return { lines, passed, failed, skipped };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const files = [];
  for (const argument of process.argv.slice(2)) {
    const at = argument.indexOf('=');
    const path = argument.slice(at + 1);
    if (existsSync(path)) {
      files.push({ label: argument.slice(0, at), xml: readFileSync(path, 'utf8') });
    }
  }
  const { lines, passed, failed, skipped } = summarise(files);
  for (const line of lines) console.log(line);
  console.log(`Tests: ${passed} passed, ${failed} failed, ${skipped} skipped`);
}
