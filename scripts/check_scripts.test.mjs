// The script check on small script texts: `node --test scripts/`.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadChecker } from './check_scripts.mjs';

const check = await loadChecker();

test('scripts that Windows PowerShell 5.1 parses pass', () => {
  const accepted = [
    '$a = if ($b) { 1 } else { 2 }\n',
    "Get-Item -Path 'x' | ForEach-Object -Process { Get-ChildItem -Path $_ }\n",
    "$text = 'a ? b ?? c && d || e'\n",
    "Get-Process | Where-Object { $_.Name -like 'p?' } | % { $_.Id }\n",
    'function f { begin { } process { } end { } }\n',
    '\ufeff$withBom = 1\n',
  ];
  for (const script of accepted) {
    assert.deepEqual(check(script), [], script);
  }
});

test('syntax only PowerShell 7 knows is named with its place', () => {
  const rejected = [
    ['$a = $b ? 1 : 2\n', 'the ? operators'],
    ['$a = $b ?? 3\n', 'the ? operators'],
    ['$a ??= 4\n', 'the ? operators'],
    ['$c = ${b}?.Name\n', 'the ? operators'],
    ['Get-X && Get-Y\n', '&& or || between commands'],
    ['Get-X || Get-Y\n', '&& or || between commands'],
    ['1..3 | ForEach-Object -Parallel { $_ }\n', 'ForEach-Object -Parallel'],
    ['1..3 | % -Par { $_ } -ThrottleLimit 2\n', 'ForEach-Object -Parallel'],
    ['function f { process { } clean { } }\n', 'a clean block'],
  ];
  for (const [script, named] of rejected) {
    const found = check(script);
    assert.ok(found.some((line) => /^1:\d+: PowerShell 7 only: /.test(line) && line.includes(named)), `${script}${found}`);
  }
});

test('a plain syntax error is still one', () => {
  const found = check('$x = 1\nif ($a { 1 }\n');
  assert.notDeepEqual(found, []);
  assert.ok(found.every((line) => line.startsWith('2:')), `${found}`);
});
