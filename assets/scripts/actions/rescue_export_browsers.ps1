# Copies the bookmark files of the browser profiles listed in $Sources (a JSON
# array of {"browser", "profile", "sourcePath"}) into the "browsers" folder of
# the rescue package $Destination, as browsers\<browser>\<profile>\<file>, and
# prints one JSON object: ok, count (files copied), error ("no_destination",
# "sources_unreadable", "copy_failed" when any file could not be copied).
$ErrorActionPreference = 'Stop'

function Copy-BookmarkFile([string]$Path, [string]$Destination) {
    $null = [IO.Directory]::CreateDirectory([IO.Path]::GetDirectoryName($Destination))
    [IO.File]::Copy($Path, $Destination, $true)
}

function Write-Reply($Reply) {
    ConvertTo-Json -InputObject $Reply -Compress
}

# A name fit for one folder level.
function Get-SafeName([string]$Text, [string]$Fallback) {
    $name = ($Text -replace '[\\/:*?"<>|\x00-\x1F]', '_').Trim().TrimEnd('.')
    if ($name -eq '' -or $name -eq '..') { $Fallback } else { $name }
}

if ([string]::IsNullOrWhiteSpace($Destination)) {
    Write-Reply ([ordered]@{ ok = $false; count = 0; error = 'no_destination' })
    return
}
# PowerShell's names ignore case: the list must not be called $sources.
$profiles = $null
try {
    # Windows PowerShell hands a JSON array down the pipeline as one object; this unrolls it.
    $profiles = @(ConvertFrom-Json -InputObject ([string]$Sources) | ForEach-Object { $_ })
} catch {
    Write-Reply ([ordered]@{ ok = $false; count = 0; error = 'sources_unreadable' })
    return
}

$count = 0
$failed = 0
foreach ($source in $profiles) {
    $path = [string]$source.sourcePath
    if ($path -eq '' -or -not (Test-Path -LiteralPath $path -PathType Leaf)) { $failed++; continue }
    $folder = Join-Path (Join-Path (Join-Path $Destination 'browsers') (Get-SafeName ([string]$source.browser) 'browser')) (Get-SafeName ([string]$source.profile) 'profile')
    try {
        Copy-BookmarkFile $path (Join-Path $folder (Split-Path -Leaf $path))
        $count++
    } catch {
        $failed++
    }
}

if ($failed -gt 0) {
    Write-Reply ([ordered]@{ ok = $false; count = $count; error = 'copy_failed' })
} else {
    Write-Reply ([ordered]@{ ok = $true; count = $count })
}
