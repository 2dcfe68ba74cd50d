import { pagerState } from "./pager";

/** Back and forward through the pages of a table. */
export function Pager({
  page,
  total,
  onPage,
}: {
  page: number;
  total: number;
  onPage: (page: number) => void;
}) {
  const state = pagerState(page, total);
  return (
    <div className="os-pager">
      <button
        type="button"
        aria-label="Previous page"
        disabled={!state.canBack}
        onClick={() => onPage(page - 1)}
      >
        ‹
      </button>
      <span className="os-pager__text">{state.text}</span>
      <button
        type="button"
        aria-label="Next page"
        disabled={!state.canForward}
        onClick={() => onPage(page + 1)}
      >
        ›
      </button>
    </div>
  );
}
