/** "‹ 2 / 5 ›" under a panel's list of more than one page; the arrows stop at the ends. */
export function PanelPager({
  page,
  pages,
  onPage,
}: {
  page: number;
  pages: number;
  onPage: (page: number) => void;
}) {
  if (pages <= 1) return null;
  return (
    <div className="os-panel__pager">
      <button type="button" aria-label="Previous page" disabled={page <= 0} onClick={() => onPage(page - 1)}>
        ‹
      </button>
      <span>
        {page + 1} / {pages}
      </span>
      <button
        type="button"
        aria-label="Next page"
        disabled={page >= pages - 1}
        onClick={() => onPage(page + 1)}
      >
        ›
      </button>
    </div>
  );
}
