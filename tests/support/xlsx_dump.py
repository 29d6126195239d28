"""Reads an .xlsx file with openpyxl and writes what the tests look at as
JSON: document properties, and per sheet its name, frozen cell, print set-up,
column widths and every cell's value, number format and boldness.

    xlsx_dump.py BOOK.xlsx OUT.json
"""
import datetime
import json
import sys

import openpyxl


def cell_json(cell):
    if cell.value is None:
        return None
    value = cell.value
    kind = "s"
    if isinstance(value, bool):
        kind = "b"
    elif isinstance(value, (int, float)):
        kind = "n"
    elif isinstance(value, (datetime.datetime, datetime.date)):
        kind = "d"
        value = value.strftime("%Y-%m-%d")
    return {"v": value, "t": kind, "f": cell.number_format, "bold": bool(cell.font and cell.font.b)}


def sheet_json(ws):
    setup = ws.page_setup
    fit = ws.sheet_properties.pageSetUpPr
    return {
        "name": ws.title,
        "freeze": ws.freeze_panes,
        "print_title_rows": ws.print_title_rows,
        "paper": int(setup.paperSize) if setup.paperSize is not None else None,
        "orientation": setup.orientation,
        "fit_to_page": bool(fit and fit.fitToPage),
        # An absent fitToWidth means 1 page wide.
        "fit_width": int(setup.fitToWidth) if setup.fitToWidth is not None else 1,
        "fit_height": int(setup.fitToHeight) if setup.fitToHeight is not None else 1,
        "widths": {key: dim.width for key, dim in ws.column_dimensions.items()},
        "rows": [[cell_json(c) for c in row] for row in ws.iter_rows()],
    }


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    props = book.properties
    out = {
        "properties": {"title": props.title, "subject": props.subject, "creator": props.creator,
                       "description": props.description},
        "sheets": [sheet_json(ws) for ws in book.worksheets],
    }
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        json.dump(out, f, ensure_ascii=False)


if __name__ == "__main__":
    main()
