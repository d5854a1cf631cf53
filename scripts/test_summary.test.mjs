// The summary's reading of CTest's JUnit files: `node --test scripts/`.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { summarise } from './test_summary.mjs';

function testcase(name, status, body) {
  return `\t<testcase name="${name}" classname="${name}" time="0.1" status="${status}">\n${body}\t</testcase>\n`;
}

const output = (text) => `\t\t<system-out>${text}</system-out>\n`;

const junit = `<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="6" failures="1" disabled="1" skipped="3">
${testcase('Parser.Reads', 'run', output('[ RUN      ] Parser.Reads\n[       OK ] Parser.Reads (0 ms)\n'))}
${testcase('Exports.CompareWithTheHost', 'notrun', '\t\t<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>\n'
  + output('[ RUN      ] Exports.CompareWithTheHost\n../tests/exports.cpp:84: Skipped\nno host to &lt;compare&gt; with\n'
    + '[  SKIPPED ] Exports.CompareWithTheHost (0 ms)\n'))}
${testcase('overlay_tests', 'run', output('[ RUN      ] Overlay.Shows\n[       OK ] Overlay.Shows (5 ms)\n'
  + '[ RUN      ] Overlay.Menu\n../overlay.cpp:9: Skipped\nno X display\n(DISPLAY is not set)\n[  SKIPPED ] Overlay.Menu (0 ms)\n'))}
${testcase('display_check', 'notrun', '\t\t<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>\n' + output('\nno X display\n'))}
${testcase('missing_program', 'notrun', '\t\t<skipped message="Unable to find executable"/>\n' + output('Unable to find executable: x\n'))}
${testcase('Parser.DISABLED_Slow', 'disabled', '\t\t<skipped message="Disabled"/>\n')}
${testcase('Parser.Breaks', 'fail', '\t\t<failure message="Failed"/>\n' + output('boom\n'))}
</testsuite>
`;

test('every skip is listed with its reason and none is counted as a pass', () => {
  const { lines, passed, failed, skipped } = summarise([{ label: 'build', xml: junit }]);
  assert.deepEqual(lines, [
    'SKIPPED  build: Exports.CompareWithTheHost (no host to <compare> with)',
    'SKIPPED  build: overlay_tests Overlay.Menu (no X display (DISPLAY is not set))',
    'SKIPPED  build: display_check (no X display)',
    'FAIL     build: missing_program (Unable to find executable)',
    'SKIPPED  build: Parser.DISABLED_Slow (disabled)',
    'FAIL     build: Parser.Breaks (Failed)',
  ]);
  assert.deepEqual({ passed, failed, skipped }, { passed: 2, failed: 2, skipped: 4 });
});

test('no file read, nothing counted', () => {
  assert.deepEqual(summarise([]), { lines: [], passed: 0, failed: 0, skipped: 0 });
});
