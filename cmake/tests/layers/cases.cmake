# Each case configures the tiny project once: folder, declared links, and the
# message expected (empty: configuring succeeds).
set(layer_cases
    "upward|scan|DEPS|brenvik_history|Layer check: brenvik_scan links brenvik_history, which does not stand below it.\n +Layers, lowest first: base, data, system, ui_kit, hwtest, scan, history, network, cleanup, programs, rescue."
    "same-layer|history|DEPS|brenvik_history|Layer check: brenvik_history links brenvik_history, which does not stand below it"
    "downward|scan|DEPS|brenvik_system,brenvik_data,brenvik_hwtest|"
    "services-to-pages|scan|DEPS|brenvik_ui_kit_ui|Layer check: brenvik_scan is a services library and links the pages library brenvik_ui_kit_ui"
    "services-to-widgets|data|DEPS|Qt6::Widgets|Layer check: brenvik_data is a services library and links Qt6::Widgets"
    "services-to-app|base|DEPS|brenvik_app|Layer check: brenvik_base links brenvik_app, the program's assembly"
    "unknown-folder|tests|DEPS|brenvik_base|Layer check: brenvik_tests has no place in the layer table"
    "pages-upward|scan|UI_DEPS|brenvik_history_ui|Layer check: brenvik_scan_ui links the pages library brenvik_history_ui, which does not stand below it"
    "pages-allowed|hwtest|UI_DEPS|brenvik_ui_kit_ui,brenvik_system_ui,brenvik_scan,brenvik_rescue,Qt6::Widgets|"
)
