import type { Rec } from "../../../foundation/jsonRecord";
import { listMark, markClass } from "./changeMarks";
import { useDocumentViewScope } from "./documentViewContext";
import { effectiveTab, schemaOrderKey, tabKey, visibleTabs } from "./sectionLayout";

/** `section_tabs`: the visible tabs; choosing one stores its value under the bar's key. */
export function TabBar({ section }: { section: Rec }) {
  const { record, updateField, arraySummaries } = useDocumentViewScope();
  const active = effectiveTab(section, record);
  const key = tabKey(section);
  return (
    <div className="dv-tabs" role="tablist">
      {visibleTabs(section, record).map((tab, index) => {
        const mark = listMark(arraySummaries, tab.tab_value);
        return (
          <button
            key={schemaOrderKey(index)}
            type="button"
            role="tab"
            aria-selected={tab.tab_value === active}
            className={`dv-tab${tab.tab_value === active ? " dv-tab--active" : ""}${markClass("dv-tab", mark)}`}
            data-mark={mark}
            onClick={() => updateField(key, tab.tab_value)}
          >
            {String(tab.tab_label ?? tab.tab_value ?? "")}
          </button>
        );
      })}
    </div>
  );
}
